#include "platform/extraroots.h"
#include "service/catalogueclient.h"
#include "service/httplink.h"
#include "service/normalizedcache.h"
#include "service/qml/queryboundview.h"
#include "tests/support/countingnetworkaccessmanager.h"
#include "tests/support/httpstestserver.h"

#include <QJsonDocument>
#include <QQmlEngine>
#include <QQmlParserStatus>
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

// A state object as the views have them, reduced to its query: it owns a query-bound view, says what to ask with a
// document text and variables, and exposes what the view delivers.
class QueryProbe : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString document READ document WRITE setDocument NOTIFY inputChanged)
    Q_PROPERTY(QVariantMap variables READ variables WRITE setVariables NOTIFY inputChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(tessarine::OperationOutcome outcome READ outcome NOTIFY outcomeChanged)
    Q_PROPERTY(tessarine::CatalogueClient *client READ client NOTIFY clientChanged)

public:
    explicit QueryProbe(QObject *parent = nullptr)
        : QObject(parent)
    {
        connect(&m_view, &QueryBoundView::outcomeChanged, this, &QueryProbe::outcomeChanged);
        connect(&m_view, &QueryBoundView::clientChanged, this, &QueryProbe::clientChanged);
        connect(&m_view, &QueryBoundView::activeChanged, this, &QueryProbe::activeChanged);
    }

    const QString &document() const { return m_document; }
    void setDocument(const QString &document)
    {
        m_document = document;
        ask();
        emit inputChanged();
    }
    const QVariantMap &variables() const { return m_variables; }
    void setVariables(const QVariantMap &variables)
    {
        m_variables = variables;
        ask();
        emit inputChanged();
    }
    bool isActive() const { return m_view.isActive(); }
    void setActive(bool active) { m_view.setActive(active); }
    OperationOutcome outcome() const { return m_view.outcome(); }
    CatalogueClient *client() const { return m_view.client(); }

    void classBegin() override { }
    void componentComplete() override { m_view.start(); }

signals:
    void inputChanged();
    void activeChanged();
    void outcomeChanged();
    void clientChanged();

private:
    // Parsed on each change of its text, as a view's state would have its operation made anew.
    void ask() { m_view.setOperation(Operation::fromText(m_document, QJsonObject::fromVariantMap(m_variables))); }

    QueryBoundView m_view { *this };
    QString m_document;
    QVariantMap m_variables;
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        trustExtraRoots({ testing::testCertificates().trusted.authority });
        qmlRegisterSingletonInstance("ServiceTest", 1, 0, "TestService", new TestService(engine));
        qmlRegisterType<QueryProbe>("ServiceTest", 1, 0, "QueryProbe");
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_queryboundview, Setup)
#include "tst_queryboundview.moc"
