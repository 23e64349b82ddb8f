#include "app/common/appservices.h"
#include "app/shell/fonts.h"
#include "app/signin/signinservice.h"
#include "platform/desktopembeddedwebview.h"
#include "platform/extraroots.h"
#include "platform/sodiumdataprotector.h"
#include "store/boxstore.h"
#include "store/inlinefileworkrunner.h"
#include "store/posixfilesystem.h"
#include "tests/app/fixtures/cataloguefixture.h"
#include "tests/app/fixtures/clockcontrol.h"
#include "tests/app/fixtures/outsiderecord.h"
#include "tests/app/fixtures/signinfixture.h"
#include "tests/app/support/testappservices.h"
#include "tests/support/countingnetworkaccessmanager.h"
#include "tests/support/loopbackpicturecdn.h"
#include "tests/support/scriptedpermissionservice.h"
#include "tests/support/testcertificates.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtQuickTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(TessarinePlugin)
Q_IMPORT_QML_PLUGIN(Tessarine_ServicePlugin)

using namespace tessarine;
using namespace tessarine::testing;

// The views under test see fakes for everything outside the program, and a catalogue service on loopback.
class ViewsSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        trustExtraRoots({ testCertificates().trusted.authority });
        loadFonts(QStringLiteral(TESSARINE_ASSETS_ROOT "assets"));
        // A long press in a test takes a fifth of a second, not the desktop's usual 0.8 s.
        QGuiApplication::styleHints()->setMousePressAndHoldInterval(200);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // Each test file gets a fresh engine, and with it a fresh picture cache.
        cleanupTestCase();
        m_network = std::make_unique<CountingNetworkAccessManager>();
        m_pictureCdn = std::make_unique<LoopbackPictureCdn>();
        m_catalogue = std::make_unique<CatalogueFixture>(nullptr);
        Settings settings;
        settings.catalogueBase = m_catalogue->baseUrl();
        settings.webBase = QUrl(QStringLiteral("https://web.test/"));
        settings.cdnBase = m_pictureCdn->base();
        settings.telegramBot = QUrl(QStringLiteral("https://bot.test/tessarine_bot"));
        m_fakes = std::make_unique<TestAppServices>(settings, *m_network);
        m_catalogue->useLink(m_fakes->link, *m_network);
        AppServices::Parts parts = m_fakes->parts();
        parts.assetsRoot = QUrl::fromLocalFile(QStringLiteral(TESSARINE_ASSETS_ROOT));
        parts.embeddedWebView = &m_embeddedWebView;
        m_services = std::make_unique<AppServices>(parts);
        AppServices::provide(*engine, *m_services);
        m_signInService = std::make_unique<SignInService>(*m_services,
            SignInService::Parts {
                .permissions = m_permissions,
                .boxStore = m_boxStore,
                .documentsFolder = {},
                .dataProtector = m_protector,
                .network = *m_network,
            });
        SignInService::provide(*engine, *m_signInService);
        // The module's QML files live in the resources, where `import Tessarine` looks for them.
        engine->addImportPath(QStringLiteral("qrc:/"));
        // What the TessarineTest module's singletons are, for this engine.
        CatalogueFixture::provide(*engine, *m_catalogue);
        EngineProvided<LoopbackPictureCdn>::provide(*engine, *m_pictureCdn);
        m_outside = std::make_unique<OutsideRecord>(m_fakes->launcher, m_fakes->console);
        OutsideRecord::provide(*engine, *m_outside);
        m_clock = std::make_unique<ClockControl>(m_fakes->timers);
        ClockControl::provide(*engine, *m_clock);
        m_signIn = std::make_unique<SignInFixture>(m_permissions, *m_signInService->greeting());
        SignInFixture::provide(*engine, *m_signIn);
    }

    // Network objects must go while the application still exists. Pictures decode on the global thread pool, whose
    // idle threads would otherwise still be there when the leak check stops the process's threads at exit.
    void cleanupTestCase()
    {
        QThreadPool::globalInstance()->waitForDone();
        m_signInService.reset();
        m_services.reset();
        m_fakes.reset();
        m_catalogue.reset();
        m_pictureCdn.reset();
        m_network.reset();
    }

private:
    ScriptedPermissionService m_permissions;
    store::PosixFileSystem m_files;
    store::InlineFileWorkRunner m_fileWork;
    store::BoxStore m_boxStore { m_files, m_fileWork };
    // Permission is refused, so the sign-in never reaches the box or the protector.
    QTemporaryDir m_signInHome;
    SodiumDataProtector m_protector { (m_signInHome.path() + QStringLiteral("/protection.key")).toStdString() };
    DesktopEmbeddedWebView m_embeddedWebView;
    // Made once the application exists, as Qt's network objects need it.
    std::unique_ptr<CountingNetworkAccessManager> m_network;
    std::unique_ptr<CatalogueFixture> m_catalogue;
    std::unique_ptr<LoopbackPictureCdn> m_pictureCdn;
    std::unique_ptr<TestAppServices> m_fakes;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<SignInService> m_signInService;
    std::unique_ptr<OutsideRecord> m_outside;
    std::unique_ptr<ClockControl> m_clock;
    std::unique_ptr<SignInFixture> m_signIn;
};

QUICK_TEST_MAIN_WITH_SETUP(views, ViewsSetup)
#include "tst_views.moc"
