#pragma once

#include "app/signin/greeting.h"
#include "platform/settings.h"

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

class QNetworkAccessManager;

namespace tessarine {

class Console;
class DataProtector;
class EarlyVersionCheck;
class EmbeddedWebView;
class HttpLink;
class PermissionService;
class PictureLoader;
class TimerSource;
class UrlLauncher;

namespace store {
class BoxStore;
}

// What main() builds once and every view's state object uses: settings, console, timers, the browser
// launcher, the one network access manager with the link to the catalogue service and the picture loader over it,
// the embedded web view, and what the sign-in keeps its token with (permission service, data protector, the box
// store) and greets with. Each QML engine is given its instance by the code that made the engine (main() or a test),
// so nothing here is a process-wide singleton.
class AppServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(tessarine::Greeting *greeting READ greetingForQml CONSTANT)

public:
    struct Parts {
        Settings settings;
        Console *console = nullptr;
        TimerSource *timers = nullptr;
        UrlLauncher *urlLauncher = nullptr;
        HttpLink *httpLink = nullptr;
        QNetworkAccessManager *network = nullptr;
        PermissionService *permissions = nullptr;
        DataProtector *dataProtector = nullptr;
        store::BoxStore *boxStore = nullptr;
        Greeting *greeting = nullptr;
        PictureLoader *pictures = nullptr;
        EmbeddedWebView *embeddedWebView = nullptr;
        // The version check main() sent before the views loaded; start-up sends its own where there is none.
        EarlyVersionCheck *versionCheck = nullptr;
        QString documentsFolder;
        QUrl assetsRoot; // the folder holding assets/ beside the program
    };

    explicit AppServices(Parts parts, QObject *parent = nullptr);

    // Makes `services` the instance that `engine`'s QML and the state objects it creates see.
    static void provide(QQmlEngine &engine, AppServices &services);
    // The instance provided to the engine that created `qmlObject`; null outside such an engine.
    static AppServices *of(const QObject *qmlObject);
    static AppServices *create(QQmlEngine *engine, QJSEngine *);

    // The address of an application asset such as "assets/asset3.png" or "assets/icons/search.png".
    Q_INVOKABLE QUrl asset(const QString &path) const;

    const Settings &settings() const { return m_parts.settings; }
    Console &console() const { return *m_parts.console; }
    TimerSource &timers() const { return *m_parts.timers; }
    UrlLauncher *urlLauncher() const { return m_parts.urlLauncher; }
    HttpLink &httpLink() const { return *m_parts.httpLink; }
    QNetworkAccessManager &network() const { return *m_parts.network; }
    PermissionService &permissions() const { return *m_parts.permissions; }
    DataProtector &dataProtector() const { return *m_parts.dataProtector; }
    store::BoxStore &boxStore() const { return *m_parts.boxStore; }
    Greeting &greeting() const { return *m_parts.greeting; }
    PictureLoader *pictures() const { return m_parts.pictures; }
    EmbeddedWebView *embeddedWebView() const { return m_parts.embeddedWebView; }
    EarlyVersionCheck *versionCheck() const { return m_parts.versionCheck; }
    const QString &documentsFolder() const { return m_parts.documentsFolder; }

private:
    Greeting *greetingForQml() const { return m_parts.greeting; }

    Parts m_parts;
};

} // namespace tessarine
