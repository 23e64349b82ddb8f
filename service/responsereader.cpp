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

bool isAbsentOrNull(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

int wholeNumber(const QJsonValue &value, const QString &where)
{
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

ServiceAnswer decode(const QByteArray &body)
{
    if (body.isEmpty())
        throw DecodingError { QStringLiteral("the answer is empty") };
    // QJsonDocument lets some malformed UTF-8 through, so the bytes are checked on their own first.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(body);
    if (utf8.hasError())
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
    answer.body = std::move(text);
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
        const QJsonArray array = errors.toArray();
        QList<GraphQLError> list;
        list.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i)
            list.append(readError(array[i], i));
        answer.errors = std::move(list);
    }
    answer.extensions = object.value(u"extensions");
    return answer;
}

} // namespace

LinkResult readResponse(int status, const QByteArray &body)
{
    ServiceAnswer answer;
    try {
        answer = decode(body);
    } catch (const DecodingError &error) {
        return TransportFailure { .kind = TransportFailure::Kind::Decoding, .error = error.text };
    }
    // An empty error list says no more than an absent one: with no data either, nothing was answered.
    if (status >= 300 || (!answer.data && (!answer.errors || answer.errors->isEmpty())))
        return TransportFailure { .kind = TransportFailure::Kind::Server, .answer = std::move(answer) };
    return answer;
}

} // namespace tessarine
