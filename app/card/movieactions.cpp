/*
 * Builds the two addresses a movie card opens and reports a movie to the catalogue service. Both
 * address builders read the record strictly and return nothing when a field they need is missing
 * or not text, so the caller can skip the step. reportMovie sends a mutation and passes its
 * callback either a whole number or a failure text.
 */
#include "app/card/movieactions.h"

#include "app/documents/wiredocuments.h"
#include "platform/addresses.h"
#include "service/catalogueclient.h"
#include "service/operation.h"

#include <QJsonObject>
#include <cmath>

namespace tessarine {

namespace {
// Accepts only a value stored as text: a number 700 is refused rather than turned into "700", and
// a missing key gives an invalid variant, refused too. An empty text passes.
std::optional<QString> textField(const QVariantMap &record, const QString &key)
{
    const QVariant value = record.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// A JSON number that is a whole number a double holds exactly.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 1.0 gives 1 and 1.5 is refused. NaN fails the first test because it never equals itself,
    // infinity the second.
    if (std::trunc(number) != number || std::abs(number) > exactLimit)
        return std::nullopt;
    return qint64(number);
}
} // namespace

std::optional<QUrl> downloadPageAddress(const QUrl &webBase, const QVariantMap &record)
{
    const auto name = textField(record, QStringLiteral("movie_name"));
    const auto streamtape = textField(record, QStringLiteral("streamtape_code"));
    const auto doodstream = textField(record, QStringLiteral("doodstream_code"));
    if (!name || !streamtape || !doodstream)
        return std::nullopt;
    return addressWithQuery(webBase, QStringLiteral("cdn/subdir1/"),
        { { QStringLiteral("moviename"), *name }, { QStringLiteral("streamtape_code"), *streamtape },
            { QStringLiteral("doodstream_code"), *doodstream } });
}

std::optional<QString> telegramLink(const QUrl &botLink, const QVariantMap &record)
{
    const auto telegram = textField(record, QStringLiteral("telegram"));
    if (!telegram)
        return std::nullopt;
    // With the code "abc", "text=abc" becomes the payload "dGV4dD1hYmM=".
    const QByteArray payload = (QStringLiteral("text=") + *telegram).toUtf8().toBase64();
    return botLink.toString(QUrl::FullyEncoded) + QStringLiteral("?start=") + QString::fromLatin1(payload);
}

void reportMovie(
    HttpLink &link, QObject *owner, const QString &movieName, std::function<void(const ReportOutcome &)> done)
{
    auto *client = new CatalogueClient(link, owner);
    const Operation operation = wireOperation(WireDocument::Report, { { QStringLiteral("movieName"), movieName } });
    client->mutate(operation, client, [client, done = std::move(done)](const OperationOutcome &outcome) {
        // Each report has a client of its own, released here; deleteLater waits for the event
        // loop, as the client may still be on the call stack.
        client->deleteLater();
        if (outcome.error()) {
            done({ std::nullopt, QStringLiteral("Exception: Mutation failed: ") + outcome.errorText() });
            return;
        }
        // Missing data or a report that is no object ends as an empty object, so every malformed
        // answer reaches the one failure below.
        const QJsonValue report = outcome.data() ? outcome.data()->value(QLatin1String("report")) : QJsonValue();
        const auto isReported = wholeNumber(report.toObject().value(QLatin1String("is_reported")));
        if (!isReported) {
            done({ std::nullopt, QStringLiteral("Exception: Invalid response data") });
            return;
        }
        done({ isReported, {} });
    });
}

} // namespace tessarine
