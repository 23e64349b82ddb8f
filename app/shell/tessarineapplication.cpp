#include "app/shell/tessarineapplication.h"

#include "app/common/accessiblestates.h"
#include "app/common/appservices.h"
#include "app/pictures/pictureloader.h"
#include "app/shell/earlyversioncheck.h"
#include "app/shell/fonts.h"
#include "app/shell/myappstate.h"
#include "app/shell/startuptimeline.h"
#include "app/signin/signinservice.h"
#include "platform/activationrequest.h"
#include "platform/desktopembeddedwebview.h"
#include "platform/diagnostics.h"
#include "platform/extraroots.h"
#include "platform/memoryreturn.h"
#include "platform/platformservices.h"
#include "platform/qttimersource.h"
#include "platform/settings.h"
#include "platform/singleinstance.h"
#include "platform/stdoutconsole.h"
#include "platform/threadpoolfileworkrunner.h"
#include "platform/windowactivation.h"
#include "service/httplink.h"
#include "store/boxstore.h"
#ifdef _WIN32
#include "store/windowsfilesystem.h"
#else
#include "store/posixfilesystem.h"
#endif

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QThreadPool>

namespace tessarine {

namespace {

// The folder holding assets/: beside the program in a build tree, under the data folder once installed.
QString folderHoldingAssets()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    if (programDir.exists(QStringLiteral("assets")))
        return programDir.path();
    return QDir::cleanPath(programDir.filePath(QStringLiteral(TESSARINE_INSTALLED_ASSETS_PARENT)));
}

const QString applicationId = QStringLiteral("org.tessarine.Tessarine");

// Names the program once for the desktop (its entry, and on Wayland the window's application id). The application
// name is the installed program's own, so the user's data, cache and config folders stay where every build has kept
// them (the protection key among them).
void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("tessarine"));
    QGuiApplication::setDesktopFileName(applicationId);
}

// Another launch's hand-over brings the root window forward, whichever screen it shows then.
void bringForwardOnHandOver(SingleInstance &singleInstance, QQmlApplicationEngine &engine)
{
    QObject::connect(
        &singleInstance, &SingleInstance::activationRequested, &engine, [&engine](const ActivationRequest &request) {
            if (auto *window = qobject_cast<QWindow *>(engine.rootObjects().value(0)))
                bringWindowForward(*window, request);
        });
}

// The window's icon is an SVG drawing, and the SVG renderer is something no screen of start-up needs: the icon is
// given once the first screen after the version check is out.
void iconTheWindowAfterStartUp(QQmlApplicationEngine &engine)
{
    const auto giveIcon
        = [] { QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.tessarine.Tessarine.svg"))); };
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    auto *state = window ? window->findChild<MyAppState *>() : nullptr;
    if (!state) {
        giveIcon();
        return;
    }
    QObject::connect(
        state, &MyAppState::phaseChanged, window,
        [window, giveIcon] {
            QObject::connect(window, &QQuickWindow::frameSwapped, qApp, giveIcon,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        },
        Qt::SingleShotConnection);
}

// The first picture read loads every picture format's plugin, to ask each whether it reads the file: done on a worker
// at start, so that the tab bar's icons find them loaded.
void loadPictureDecoders(const QString &anyPicture)
{
    QThreadPool::globalInstance()->start([anyPicture] {
        QImageReader(anyPicture).read();
        markStartup("picture-decoders");
    });
}

} // namespace

int runTessarine(
    int &argc, char **argv, const Settings &settings, const std::function<void(QQmlApplicationEngine &)> &loaded)
{
    returnLargeBlocksToTheSystem();
    installDiagnosticsFilter();
    const ActivationRequest launch = ActivationRequest::fromEnvironment();
    QGuiApplication application(argc, argv);
    markStartup("application");
    nameApplication();
    // Before anything else is built: a second launch only hands itself to the copy that runs, and ends.
    SingleInstance singleInstance(applicationId);
    switch (singleInstance.claimOrHandOver(launch)) {
    case InstanceClaim::HandedOver:
        return 0;
    case InstanceClaim::Unanswered:
        return 1;
    case InstanceClaim::Claimed:
    case InstanceClaim::Unavailable:
        break;
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    installAccessibleStates();

    QtTimerSource timers;
    QNetworkAccessManager network;
    trustExtraRootsPem(settings.extraRootsPem);
    admitExtraRoots(network);
    HttpLink httpLink(network, settings.catalogueBase, nullptr, {}, &timers);
    // The check is the start's longest wait: it leaves first and travels while the rest is made and the views load;
    // the root view's state takes its result when made.
    EarlyVersionCheck versionCheck(httpLink);
    markStartup("check-sent");

    StdoutConsole console;
    PlatformServices platform = PlatformServices::registerAll(console);

    const QString assetsParent = folderHoldingAssets();
    loadPictureDecoders(assetsParent + QStringLiteral("/assets/icons/settings.png"));

#ifdef _WIN32
    store::WindowsFileSystem files;
#else
    store::PosixFileSystem files;
#endif
    ThreadPoolFileWorkRunner fileWork;
    // The box, once open, stays open with its lock held until the program ends.
    store::BoxStore boxStore(files, fileWork, [&console](std::string_view line) {
        console.writeLine(QString::fromUtf8(line.data(), qsizetype(line.size())));
    });
    PictureLoader pictures(network, settings.cdnBase,
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/pictures"));
    DesktopEmbeddedWebView embeddedWebView;
    AppServices services({
        .settings = settings,
        .console = console,
        .timers = timers,
        .httpLink = httpLink,
        .pictures = pictures,
        .assetsRoot = QUrl::fromLocalFile(assetsParent + QLatin1Char('/')),
        .urlLauncher = platform.urlLauncher.get(),
        .embeddedWebView = &embeddedWebView,
        .versionCheck = &versionCheck,
    });
    SignInService signIn(services,
        {
            .permissions = *platform.permissions,
            .boxStore = boxStore,
            .documentsFolder = platform.documentsFolder,
            .dataProtector = *platform.dataProtector,
            .network = network,
        });

    QQmlApplicationEngine engine;
    markStartup("engine-made");
    // The views are compiled in; their modules' qmldir files, in the resources too, say where each type lives,
    // wherever the program runs from (beside the build's output they are also on disk, installed they are not).
    engine.addImportPath(QStringLiteral("qrc:/"));
    AppServices::provide(engine, services);
    SignInService::provide(engine, signIn);
    bringForwardOnHandOver(singleInstance, engine);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &application, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    // The root view's imports load on the type loader's thread while this one loads the fonts.
    const QUrl rootView(QStringLiteral("qrc:/Tessarine/Shell/MyApp.qml"));
    const QQmlComponent rootViewTypes(&engine, rootView, QQmlComponent::Asynchronous);
    loadFonts(assetsParent + QStringLiteral("/assets"));
    markStartup("fonts");
    engine.load(rootView);
    markStartup("root-view");
    markStartupEvents(network, qobject_cast<QQuickWindow *>(engine.rootObjects().value(0)));
    iconTheWindowAfterStartUp(engine);
    if (loaded)
        loaded(engine);
    return QGuiApplication::exec();
}

} // namespace tessarine
