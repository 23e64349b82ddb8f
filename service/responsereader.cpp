/*
 * Turns a raw HTTP body into a checked answer or a transport failure. The checks run from the
 * outside in: not empty, UTF-8, JSON, an object, then the types of its members down to the fields
 * of single errors. The first violation throws a DecodingError whose text names the place, such as
 * `errors[2].locations[0].line must be a whole number`. readResponse() turns that exception into a
 * failure value and looks at the status only once decoding has succeeded.
 */
#include "service/responsereader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <cmath>
#include <limits>

namespace tessarine {
namespace {

struct DecodingError {
    QString text;
};

// QJsonObject gives Undefined for a missing member and Null for a JSON null. Both count as not
// given, so only a value of the wrong type is refused.
bool isAbsentOrNull(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

int wholeNumber(const QJsonValue &value, const QString &where)
{
    // Truncation finds fractions: 3.0 equals its truncation and gives 3, while 2.5 becomes 2 and
    // is refused. The range test must come before the cast, since converting a double such as 1e10
    // to int is undefined behaviour.
    const double number = value.toDouble(std::numeric_limits<double>::quiet_NaN());
    if (!value.isDouble() || std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        throw DecodingError { where + QStringLiteral(" must be a whole number") };
    return int(number);
}

GraphQLError readError(const QJsonValue &value, qsizetype index)
{
    const QString where = QStringLiteral("errors[%1]").arg(index);
    if (!value.isObject())
        throw DecodingError { where + QStringLiteral(" must be an object") };
    const QJsonObject object = value.toObject();
    GraphQLError error;
    const QJsonValue message = object.value(u"message");
    if (!message.isString())
        throw DecodingError { where + QStringLiteral(".message must be a string") };
    error.message = message.toString();

    const QJsonValue locations = object.value(u"locations");
    if (!isAbsentOrNull(locations)) {
        if (!locations.isArray())
            throw DecodingError { where + QStringLiteral(".locations must be an array or null") };
        QList<GraphQLError::Location> list;
        const QJsonArray array = locations.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString at = where + QStringLiteral(".locations[%1]").arg(i);
            if (!array[i].isObject())
                throw DecodingError { at + QStringLiteral(" must be an object") };
            const QJsonObject location = array[i].toObject();
            // Unlike the list itself, both numbers are required: a missing one reads as Undefined,
            // which is not a double, and is refused.
            list.append({ wholeNumber(location.value(u"line"), at + QStringLiteral(".line")),
                wholeNumber(location.value(u"column"), at + QStringLiteral(".column")) });
        }
        error.locations = list;
    }

    const QJsonValue path = object.value(u"path");
    if (!isAbsentOrNull(path)) {
        if (!path.isArray())
            throw DecodingError { where + QStringLiteral(".path must be an array or null") };
        error.path = path.toArray();
    }

    const QJsonValue extensions = object.value(u"extensions");
    if (!isAbsentOrNull(extensions)) {
        if (!extensions.isObject())
            throw DecodingError { where + QStringLiteral(".extensions must be an object or null") };
        error.extensions = extensions.toObject();
    }
    return error;
}

// QJsonDocument lets some malformed UTF-8 through, so the bytes are checked on their own first, a slice at
// a time so that the check never holds a decoded copy of the whole answer.
bool isUtf8(QByteArrayView bytes)
{
    constexpr qsizetype slice = qsizetype(64) * 1024;
    QString decoded(slice, Qt::Uninitialized); // never more UTF-16 units than bytes
    while (!bytes.isEmpty()) {
        // If a three-byte character starts at offset 65535, the byte at 65536 is a continuation
        // byte, so the slice shrinks to 65535 and the next one starts with the whole character.
        // The lower bound stops the shrinking at 65532 even in a long run of stray continuation
        // bytes, so each pass consumes something and the loop ends.
        qsizetype length = qMin(slice, bytes.size());
        // Cut before a character's continuation bytes (three at most), so that each slice decodes alone.
        while (length < bytes.size() && length > slice - 4 && (uchar(bytes[length]) & 0xc0) == 0x80)
            --length;
        // Stateless makes a sequence left unfinished at the end of a slice an error at once. This
        // catches a body that ends in the middle of a character.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        utf8.appendToBuffer(decoded.data(), bytes.first(length));
        if (utf8.hasError())
            return false;
        bytes = bytes.sliced(length);
    }
    return true;
}

ServiceAnswer decode(const QByteArray &body)
{
    if (body.isEmpty())
        throw DecodingError { QStringLiteral("the answer is empty") };
    if (!isUtf8(body))
        throw DecodingError { QStringLiteral("the answer is not valid UTF-8") };

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw DecodingError { QStringLiteral("the answer is not JSON (%1 at byte %2)")
                                  .arg(parseError.errorString())
                                  .arg(parseError.offset) };
    if (!document.isObject())
        throw DecodingError { QStringLiteral("the answer is not a JSON object") };
    const QJsonObject object = document.object();

    ServiceAnswer answer;
    const QJsonValue data = object.value(u"data");
    if (!isAbsentOrNull(data)) {
        if (!data.isObject())
            throw DecodingError { QStringLiteral("data must be an object or null") };
        answer.data = data.toObject();
    }
    const QJsonValue errors = object.value(u"errors");
    if (!isAbsentOrNull(errors)) {
        if (!errors.isArray())
            throw DecodingError { QStringLiteral("errors must be an array or null") };
        // Every error is checked, only the first ones are kept.
        const QJsonArray array = errors.toArray();
        GraphQLErrorList list;
        list.kept.reserve(qMin(array.size(), GraphQLErrorList::maxKept));
        for (qsizetype i = 0; i < array.size(); ++i) {
            GraphQLError error = readError(array[i], i);
            if (i < GraphQLErrorList::maxKept)
                list.kept.append(std::move(error));
        }
        // Counts the errors that were checked but dropped: if maxKept were 10, twelve errors would
        // leave ten in the list and 2 here.
        list.more = array.size() - list.kept.size();
        answer.errors = std::move(list);
    }
    // Taken without a type check, unlike the extensions of a single error, so any JSON value, or
    // Undefined, passes.
    answer.extensions = object.value(u"extensions");
    return answer;
}

} // namespace

// With status 200, `{"data": null, "errors": [{"message": "x"}]}` is returned as an answer, while
// `{"data": null, "errors": []}` is a server failure. With status 404, `{"data": {}}` is a server
// failure, but an HTML page is a decoding failure.
LinkResult readResponse(int status, const QByteArray &body)
{
    ServiceAnswer answer;
    try {
        answer = decode(body);
    } catch (const DecodingError &error) {
        return TransportFailure { .kind = TransportFailure::Kind::Decoding, .error = error.text };
    }
    // An empty error list says no more than an absent one: with no data either, nothing was answered.
    if (status >= 300 || (!answer.data && (!answer.errors || answer.errors->isEmpty()))) {
        // Shares the caller's bytes rather than copying them, as QByteArray is implicitly shared.
        answer.body = body;
        return TransportFailure { .kind = TransportFailure::Kind::Server, .answer = std::move(answer) };
    }
    return answer;
}

} // namespace tessarine
