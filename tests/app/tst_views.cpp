#include "app/common/appservices.h"
#include "app/common/fonts.h"
#include "platform/settings.h"
#include "service/catalogueclient.h"
#include "service/httplink.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/manualtimersource.h"
#include "tests/support/recordingconsole.h"
#include "tests/support/recordingurllauncher.h"

#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QtQuickTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(TessarinePlugin)
Q_IMPORT_QML_PLUGIN(Tessarine_ServicePlugin)

using namespace tessarine;
using testing::HttpsTestServer;

// A catalogue service on loopback for the views, with what the QML tests need to steer and count it.
class CatalogueFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(int requestCount READ requestCount NOTIFY requestCountChanged)

public:
    explicit CatalogueFixture(QObject *parent = nullptr)
        : QObject(parent)
    {
        connect(&m_server, &HttpsTestServer::requestReceived, this, &CatalogueFixture::requestCountChanged);
    }

    QUrl baseUrl() const { return m_server.baseUrl(); }
    int requestCount() const { return int(m_server.requests().size()); }

    // Every later request gets this answer.
    Q_INVOKABLE void answer(int status, const QString &body)
    {
        m_server.answerAlways(HttpsTestServer::Reply::json(status, body.toUtf8()));
    }
    // A fresh client with an empty cache, as the shell makes once per run.
    Q_INVOKABLE QObject *newClient(QObject *owner) { return new CatalogueClient(*m_link, owner); }

    void useLink(HttpLink &link) { m_link = &link; }

signals:
    void requestCountChanged();

private:
    HttpsTestServer m_server;
    HttpLink *m_link = nullptr;
};

// What the views handed to the world outside: addresses to the browser, lines to the console.
class OutsideRecord : public QObject {
    Q_OBJECT

public:
    OutsideRecord(
        testing::RecordingUrlLauncher &launcher, testing::RecordingConsole &console, QObject *parent = nullptr)
        : QObject(parent)
        , m_launcher(launcher)
        , m_console(console)
    {
    }

    Q_INVOKABLE QStringList openedUrls() const
    {
        QStringList urls;
        for (const QUrl &url : m_launcher.opened)
            urls.append(url.toString(QUrl::FullyEncoded));
        return urls;
    }
    Q_INVOKABLE QStringList consoleLines() const { return m_console.lines; }

private:
    testing::RecordingUrlLauncher &m_launcher;
    testing::RecordingConsole &m_console;
};

// The views under test see fakes for everything outside the program, and the loopback catalogue above.
class ViewsSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        trustExtraRoots({ testing::testCertificates().trusted.authority });
        loadFonts(QStringLiteral(TESSARINE_ASSETS_ROOT "assets"));
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        m_network = std::make_unique<QNetworkAccessManager>();
        m_catalogue = std::make_unique<CatalogueFixture>();
        m_link = std::make_unique<HttpLink>(*m_network, m_catalogue->baseUrl());
        m_catalogue->useLink(*m_link);
        m_services = std::make_unique<AppServices>(AppServices::Parts {
            .settings
            = { .catalogueBase = m_catalogue->baseUrl(), .webBase = QUrl(QStringLiteral("https://web.test/")) },
            .console = &m_console,
            .timers = &m_timers,
            .urlLauncher = &m_launcher,
            .httpLink = m_link.get(),
            .documentsFolder = {},
            .assetsRoot = QUrl::fromLocalFile(QStringLiteral(TESSARINE_ASSETS_ROOT)),
        });
        AppServices::provide(*engine, *m_services);
        // The module's QML files live in the resources, where `import Tessarine` looks for them.
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("TessarineTest", 1, 0, "Catalogue", m_catalogue.get());
        m_outside = std::make_unique<OutsideRecord>(m_launcher, m_console);
        qmlRegisterSingletonInstance("TessarineTest", 1, 0, "Outside", m_outside.get());
    }

    // Network objects must go while the application still exists.
    void cleanupTestCase()
    {
        m_services.reset();
        m_link.reset();
        m_catalogue.reset();
        m_network.reset();
    }

private:
    testing::RecordingConsole m_console;
    testing::ManualTimerSource m_timers;
    testing::RecordingUrlLauncher m_launcher;
    // Made once the application exists, as Qt's network objects need it.
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<CatalogueFixture> m_catalogue;
    std::unique_ptr<HttpLink> m_link;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<OutsideRecord> m_outside;
};

QUICK_TEST_MAIN_WITH_SETUP(views, ViewsSetup)
#include "tst_views.moc"
