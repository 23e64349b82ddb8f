#include "app/shell/tessarineapplication.h"

#include "app/common/accessiblestates.h"
#include "app/common/appservices.h"
#include "app/pictures/pictureloader.h"
#include "app/shell/earlyversioncheck.h"
#include "app/shell/fonts.h"
#include "app/shell/graphicsdriverwarmup.h"
#include "app/shell/movielistscreenstate.h"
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
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QThreadPool>
#include <functional>
#include <optional>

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
// given once the first screen after the version check is out (the window may open on it, when the answer came
// before the window was made).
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
    const auto giveAfterTheNextFrame = [window, giveIcon] {
        QObject::connect(window, &QQuickWindow::frameSwapped, qApp, giveIcon,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    };
    if (state->phase() != MyAppState::Pending)
        giveAfterTheNextFrame();
    else
        QObject::connect(state, &MyAppState::phaseChanged, window, giveAfterTheNextFrame, Qt::SingleShotConnection);
}

// Start-up work that this thread would otherwise be the first to need, done on a worker: `step` is marked once done.
void onAWorker(const char *step, std::function<void()> work)
{
    QThreadPool::globalInstance()->start([step, work = std::move(work)] {
        work();
        markStartup(step);
    });
}

// The first picture read loads every picture format's plugin, to ask each whether it reads the file: done on a worker
// at start, so that the tab bar's icons find them loaded.
void loadPictureDecoders(const QString &anyPicture)
{
    onAWorker("picture-decoders", [anyPicture] { QImageReader(anyPicture).read(); });
}

// The font database reads the system's fonts (the font configuration and its caches) when it is first asked anything:
// done on a worker at start, so that neither the fonts' loading on this thread nor the style's theme on the type
// loader's thread waits for it. The loader would otherwise wait for this thread, which it asks to start each module.
void readyTheFontDatabase()
{
    onAWorker("font-database", [] { QFontDatabase::families(); });
}

// The TLS library loads and sets itself up (its ciphers and curves, where the system's roots lie) when the first
// request is made, and so does reading the extra roots: done on a worker from the start, while this thread makes the
// engine and claims the instance, the check finds it ready as it leaves.
void readyTheTlsLibrary()
{
    onAWorker("tls-ready", [] { QSslConfiguration::defaultConfiguration(); });
}

// The type loader has this thread start each module it imports, and waits for it. This thread takes its request as an
// event of Qt's user type once it is between two steps of the start rather than only after the last one, which would
// hold the loader, the start's longest road, for most of that work. The loader's other messages, the views' types
// done among them, come in too; nothing is connected to them before the start's last step.
void answerTheTypeLoader()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::User);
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
    SingleInstance::settleTheSessionBus();
    readyTheTlsLibrary();
    nameApplication();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    installAccessibleStates();

    // The engine's type loader, on a thread of its own, takes longest of the start: it begins on the root view's
    // imports at once, while this thread claims the instance, sends the version check and builds the services. The
    // engine goes before the services, at the end, since its views use them.
    std::optional<QQmlApplicationEngine> engine(std::in_place);
    markStartup("engine-made");
    // The views are compiled in; their modules' qmldir files, in the resources too, say where each type lives,
    // wherever the program runs from (beside the build's output they are also on disk, installed they are not).
    engine->addImportPath(QStringLiteral("qrc:/"));
    const QUrl rootView(QStringLiteral("qrc:/Tessarine/Shell/MyApp.qml"));
    auto *rootViewTypes = new QQmlComponent(&*engine, rootView, QQmlComponent::Asynchronous, &*engine);
    // What else the catalogue's first frame shows, the catalogue and the tab it opens on, loads next on that thread,
    // so that it is coming in while this thread makes the window: an answer that came first finds it in, a later one
    // sooner. Each component holds its types for the views that show them.
    for (const QString &view : { MyAppState::catalogueView(), MovieListScreenState::views().constFirst() })
        new QQmlComponent(&*engine, rootView.resolved(QUrl(view)), QQmlComponent::Asynchronous, &*engine);

    // Before anything that reaches out is built: a second launch only hands itself to the copy that runs, and ends;
    // all it did before was read its own views and load the TLS library.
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
    markStartup("instance-claimed");
    answerTheTypeLoader();
    GraphicsDriverWarmUp graphicsDriver;
    readyTheFontDatabase();

    QtTimerSource timers;
    QNetworkAccessManager network;
    markFirstHandshake(network);
    trustExtraRootsPem(settings.extraRootsPem);
    admitExtraRoots(network);
    HttpLink httpLink(network, settings.catalogueBase, nullptr, {}, &timers);
    // The check is the start's longest wait: it leaves first and travels while the rest is made and the views load;
    // the root view's state takes its result when made. A reply starts its request from the event loop: that one
    // turn is taken here, so the request is on its way before the views load rather than after.
    EarlyVersionCheck versionCheck(httpLink);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    markStartup("check-sent");
    answerTheTypeLoader();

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

    answerTheTypeLoader();
    AppServices::provide(*engine, services);
    SignInService::provide(*engine, signIn);
    bringForwardOnHandOver(singleInstance, *engine);
    QObject::connect(
        &*engine, &QQmlApplicationEngine::objectCreationFailed, &application, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    // Until the root view's imports are in, this thread loads the fonts and then serves the version check's
    // exchange (its handshake asks this thread about the certificate).
    loadFonts(assetsParent + QStringLiteral("/assets"));
    // The app bar's title is the one text of the catalogue's first frame at its size.
    prepareFont(appBarTitleFont());
    markStartup("fonts");
    answerTheTypeLoader();
    const auto loadRootView = [&] {
        markStartup("root-view-types");
        graphicsDriver.waitUntilLoaded();
        engine->load(rootView);
        markStartup("root-view");
        markFirstFrame(qobject_cast<QQuickWindow *>(engine->rootObjects().value(0)));
        iconTheWindowAfterStartUp(*engine);
        if (loaded)
            loaded(*engine);
    };
    if (rootViewTypes->isLoading())
        QObject::connect(
            rootViewTypes, &QQmlComponent::statusChanged, &*engine, loadRootView, Qt::SingleShotConnection);
    else
        loadRootView();
    const int exitCode = QGuiApplication::exec();
    engine.reset();
    return exitCode;
}

} // namespace tessarine
