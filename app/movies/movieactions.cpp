/*
 * Builds the two outgoing addresses of a movie record and sends its report. The address functions
 * are pure: they take the record's optional texts and give nothing when one they need is absent.
 * reportMovie makes a client, runs the mutation, and boils the answer down to either a whole
 * number or a failure text for the caller's callback.
 */
#include "app/movies/movieactions.h"

#include "app/documents/wiredocuments.h"
#include "platform/addresses.h"
#include "service/catalogueclient.h"
#include "service/operation.h"

#include <QJsonObject>
#include <cmath>

namespace tessarine {

namespace {
// A JSON number that is a whole number a double holds exactly.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 1.5 fails the first test. Infinity equals its own trunc, so the limit is what stops it, and
    // the limit also keeps the cast to qint64 in range.
    if (std::trunc(number) != number || std::abs(number) > exactLimit)
        return std::nullopt;
    return qint64(number);
}
} // namespace

std::optional<QUrl> downloadPageAddress(const QUrl &webBase, const MovieRecord &record)
{
    const auto &name = record.movieName();
    const auto &streamtape = record.streamtapeCode();
    const auto &doodstream = record.doodstreamCode();
    if (!name || !streamtape || !doodstream)
        return std::nullopt;
    return addressWithQuery(webBase, QStringLiteral("cdn/subdir1/"),
        { { QStringLiteral("moviename"), *name }, { QStringLiteral("streamtape_code"), *streamtape },
            { QStringLiteral("doodstream_code"), *doodstream } });
}

std::optional<QString> telegramLink(const QUrl &botLink, const MovieRecord &record)
{
    const auto &telegram = record.telegram();
    if (!telegram)
        return std::nullopt;
    // A telegram text of "abc" makes the payload "text=abc", which is written as "dGV4dD1hYmM=".
    const QByteArray payload = (QStringLiteral("text=") + *telegram).toUtf8().toBase64();
    return botLink.toString(QUrl::FullyEncoded) + QStringLiteral("?start=") + QString::fromLatin1(payload);
}

void reportMovie(
    HttpLink &link, QObject *owner, const QString &movieName, std::function<void(const ReportOutcome &)> done)
{
    auto *client = new CatalogueClient(link, owner);
    const Operation operation = wireOperation(WireDocument::Report, { { QStringLiteral("movieName"), movieName } });
    client->mutate(operation, client, [client, done = std::move(done)](const OperationOutcome &outcome) {
        // Deletion waits for the event loop, so the client outlives the callback it is being used
        // in.
        client->deleteLater();
        if (outcome.error()) {
            done({ std::nullopt, QStringLiteral("Exception: Mutation failed: ") + outcome.errorText() });
            return;
        }
        // Absent data, a null report and a report that is no object all end as an undefined value
        // here, which wholeNumber turns away, so one check below covers them.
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
