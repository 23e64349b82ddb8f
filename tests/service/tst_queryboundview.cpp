#include "platform/settings.h"
#include "service/catalogueclient.h"
#include "service/httplink.h"
#include "service/normalizedcache.h"
#include "tests/support/countingnetworkaccessmanager.h"
#include "tests/support/httpstestserver.h"

#include <QJsonDocument>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tessarine_ServicePlugin)

using namespace tessarine;
using testing::HttpsTestServer;

// The loopback service and two clients on one link, as the views under test see them. Requests are counted where
// the link makes them (madeCount), so a test sees at once that one was made or, after flush(), that none was.
class TestService : public QObject {
    Q_OBJECT
    Q_PROPERTY(tessarine::CatalogueClient *client READ client CONSTANT)
    Q_PROPERTY(tessarine::CatalogueClient *otherClient READ otherClient CONSTANT)
    Q_PROPERTY(int madeCount READ madeCount NOTIFY madeCountChanged)
    Q_PROPERTY(int heldCount READ heldCount NOTIFY requestCountChanged)

public:
    explicit TestService(QObject *parent)
        : QObject(parent)
    {
        m_server.setResponder([this](const HttpsTestServer::Request &request) {
            if (m_stall)
                return HttpsTestServer::Reply::stall();
            return answer(request, m_server.requests().size() + 1);
        });
        connect(&m_server, &HttpsTestServer::requestReceived, this, &TestService::requestCountChanged);
        connect(&m_network, &testing::CountingNetworkAccessManager::requestMade, this, &TestService::madeCountChanged);
    }

    CatalogueClient *client() { return &m_client; }
    CatalogueClient *otherClient() { return &m_otherClient; }
    int madeCount() const { return m_network.madeCount(); }
    int heldCount() const { return m_server.heldCount(); }

    // The views' queued refreshes done, and the requests they make made.
    Q_INVOKABLE void flush() { testing::flushPostedEvents(); }

    Q_INVOKABLE void setStalling(bool stall) { m_stall = stall; }
    Q_INVOKABLE void releaseHeld()
    {
        const qsizetype index = m_server.requests().size() - m_server.heldCount();
        m_server.releaseHeld(answer(m_server.requests().at(index), index + 1));
        emit requestCountChanged();
    }
    Q_INVOKABLE bool cacheHolds(const QString &document, const QVariantMap &variables) const
    {
        return m_client.cache().read(Operation::fromText(document, QJsonObject::fromVariantMap(variables))).has_value();
    }

signals:
    void requestCountChanged();
    void madeCountChanged();

private:
    // A movie named by the request's variable, its size the request's number, so every answer differs.
    static HttpsTestServer::Reply answer(const HttpsTestServer::Request &request, qsizetype number)
    {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString name = body["variables"].toObject()["movieName"].toString();
        const QJsonObject movie { { "__typename", "Movie" }, { "movie_name", name },
            { "size_mb", QString::number(number) } };
        return HttpsTestServer::Reply::json(200,
            QJsonDocument(QJsonObject { { "data", QJsonObject { { "__typename", "Query" }, { "movie", movie } } } })
                .toJson(QJsonDocument::Compact));
    }

    HttpsTestServer m_server;
    testing::CountingNetworkAccessManager m_network;
    HttpLink m_link { m_network, m_server.baseUrl() };
    CatalogueClient m_client { m_link };
    CatalogueClient m_otherClient { m_link };
    bool m_stall = false;
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        trustExtraRoots({ testing::testCertificates().trusted.authority });
        qmlRegisterSingletonInstance("ServiceTest", 1, 0, "TestService", new TestService(engine));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_queryboundview, Setup)
#include "tst_queryboundview.moc"
