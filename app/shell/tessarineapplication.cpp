#include "app/shell/tessarineapplication.h"

#include "app/common/appservices.h"
#include "app/common/fonts.h"
#include "app/common/pictureloader.h"
#include "app/common/threadpoolfileworkrunner.h"
#include "app/signin/greeting.h"
#include "platform/desktopembeddedwebview.h"
#include "platform/diagnostics.h"
#include "platform/platformservices.h"
#include "platform/qttimersource.h"
#include "platform/settings.h"
#include "platform/stdoutconsole.h"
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
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QStandardPaths>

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

// Names the program once for the desktop (its entry, its icon). The application name is the installed program's own,
// so the user's data, cache and config folders stay where every build has kept them (the protection key among them).
void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("tessarine"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tessarine.Tessarine"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.tessarine.Tessarine.svg")));
}

} // namespace

int runTessarine(
    int &argc, char **argv, const Settings &settings, const std::function<void(QQmlApplicationEngine &)> &loaded)
{
    installDiagnosticsFilter();
    QGuiApplication application(argc, argv);
    nameApplication();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    StdoutConsole console;
    PlatformServices platform = PlatformServices::registerAll(console);

    const QString assetsParent = folderHoldingAssets();

    QtTimerSource timers;
    QNetworkAccessManager network;
    HttpLink httpLink(network, settings.catalogueBase, nullptr, {}, &timers);
    Greeting greeting(console, timers);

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
        .console = &console,
        .timers = &timers,
        .urlLauncher = platform.urlLauncher.get(),
        .httpLink = &httpLink,
        .network = &network,
        .permissions = platform.permissions.get(),
        .dataProtector = platform.dataProtector.get(),
        .boxStore = &boxStore,
        .greeting = &greeting,
        .pictures = &pictures,
        .embeddedWebView = &embeddedWebView,
        .documentsFolder = platform.documentsFolder,
        .assetsRoot = QUrl::fromLocalFile(assetsParent + QLatin1Char('/')),
    });

    QQmlApplicationEngine engine;
    // The views are compiled in; their modules' qmldir files, in the resources too, say where each type lives,
    // wherever the program runs from (beside the build's output they are also on disk, installed they are not).
    engine.addImportPath(QStringLiteral("qrc:/"));
    AppServices::provide(engine, services);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &application, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    // The root view's imports load on the type loader's thread while this one readies what the root view's first
    // build needs: the trust its version check is sent with, and the fonts.
    const QUrl rootView(QStringLiteral("qrc:/Tessarine/shell/MyApp.qml"));
    const QQmlComponent rootViewTypes(&engine, rootView, QQmlComponent::Asynchronous);
    trustExtraRoots(QSslCertificate::fromData(settings.extraRootsPem, QSsl::Pem));
    loadFonts(assetsParent + QStringLiteral("/assets"));
    engine.load(rootView);
    if (loaded)
        loaded(engine);
    return QGuiApplication::exec();
}

} // namespace tessarine
