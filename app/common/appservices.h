#pragma once

#include "app/common/engineprovided.h"
#include "platform/settings.h"

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

namespace tessarine {

class Console;
class EarlyVersionCheck;
class EmbeddedWebView;
class HttpLink;
class PictureLoader;
class TimerSource;
class UrlLauncher;

// What every view's state may use: settings, console, timers, the browser launcher, the link to the catalogue
// service, the picture loader and the assets beside the program. The parts every run has are references, so a
// `Parts` without one does not compile; the rest are pointers that say why they may be missing. What only the
// sign-in uses is the sign-in service's, not this.
class AppServices : public QObject, public EngineProvided<AppServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct Parts {
        Settings settings;
        Console &console;
        TimerSource &timers;
        HttpLink &httpLink;
        PictureLoader &pictures;
        QUrl assetsRoot; // the folder holding assets/ beside the program
        UrlLauncher *urlLauncher = nullptr; // null when its registration failed
        EmbeddedWebView *embeddedWebView = nullptr; // null where the platform offers none
        // The version check main() sent before the views loaded; null: start-up sends its own.
        EarlyVersionCheck *versionCheck = nullptr;
    };

    explicit AppServices(Parts parts, QObject *parent = nullptr);

    static AppServices *create(QQmlEngine *engine, QJSEngine *scriptEngine)
    {
        return EngineProvided::create(engine, scriptEngine);
    }

    // The address of an application asset such as "assets/asset3.png" or "assets/icons/search.png".
    Q_INVOKABLE QUrl asset(const QString &path) const;

    const Settings &settings() const { return m_parts.settings; }
    Console &console() const { return m_parts.console; }
    TimerSource &timers() const { return m_parts.timers; }
    HttpLink &httpLink() const { return m_parts.httpLink; }
    PictureLoader &pictures() const { return m_parts.pictures; }
    UrlLauncher *urlLauncher() const { return m_parts.urlLauncher; }
    EmbeddedWebView *embeddedWebView() const { return m_parts.embeddedWebView; }
    EarlyVersionCheck *versionCheck() const { return m_parts.versionCheck; }

private:
    Parts m_parts;
};

} // namespace tessarine
