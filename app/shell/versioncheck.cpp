#include "app/shell/versioncheck.h"

#include "app/documents/wiredocuments.h"
#include "service/catalogueclient.h"
#include "service/operation.h"

namespace tessarine {

void fetchversion(HttpLink &link, QObject *context, std::function<void(const FetchedVersion &)> done)
{
    // Dropped once its one answer has been read; its cache dies with it, so the check always asks.
    auto *client = new CatalogueClient(link, context);
    client->query(wireOperation(WireDocument::Version), client,
        [client, done = std::move(done)](const OperationOutcome &outcome) {
            client->deleteLater();
            if (outcome.error()) {
                done({ std::nullopt, outcome.errorText() });
                return;
            }
            const QJsonValue version = outcome.data() ? outcome.data()->value(QLatin1String("version")) : QJsonValue();
            if (!version.isString()) {
                done({ std::nullopt, QStringLiteral("the answer holds no version text") });
                return;
            }
            done({ version.toString(), {} });
        });
}

} // namespace tessarine
