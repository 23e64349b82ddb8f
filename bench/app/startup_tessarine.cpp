#include "app/shell/myappstate.h"
#include "app/shell/tessarineapplication.h"
#include "firstframe.h"
#include "platform/settings.h"

#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <cstdio>
#include <cstdlib>

// Statically linked QML modules need these imports, or the linker may drop them.
Q_IMPORT_QML_PLUGIN(TessarinePlugin)
Q_IMPORT_QML_PLUGIN(Tessarine_ServicePlugin)

namespace {

// The built-in addresses on the port the harness started the stand-in on.
tessarine::Settings onPort(tessarine::Settings settings, int port)
{
    for (QUrl *address : { &settings.catalogueBase, &settings.webBase, &settings.cdnBase, &settings.tokenBase,
             &settings.googleApiBase, &settings.telegramBot })
        address->setPort(port);
    return settings;
}

} // namespace

// The program's own start-up, stopped at the first frame that shows the catalogue; an outdated screen (the check
// failed or answered otherwise) ends it with a failure.
// Usage: bench_startup_tessarine <the stand-in's port>
int main(int argc, char *argv[])
{
    const int port = argc == 2 ? std::atoi(argv[1]) : 0;
    if (port <= 0 || port > 65535) {
        std::fprintf(stderr, "usage: %s <the stand-in's port>\n", argv[0]);
        return 2;
    }
    int qtArgc = 1;
    return tessarine::runTessarine(
        qtArgc, argv, onPort(tessarine::Settings::builtIn(), port), [](QQmlApplicationEngine &engine) {
            auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
            auto *state = window ? window->findChild<tessarine::MyAppState *>() : nullptr;
            if (!state)
                qFatal("the root window or its start-up state is missing");
            // The window opens on the outdated screen when the answer came before it was made.
            const auto failWhenOutdated = [state] {
                if (state->phase() == tessarine::MyAppState::Outdated) {
                    std::fprintf(stderr, "the version check did not answer v3.0.0: the outdated screen shows\n");
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
                }
            };
            failWhenOutdated();
            QObject::connect(state, &tessarine::MyAppState::phaseChanged, state, failWhenOutdated);
            quitAtFirstFrame(window, [state] { return state->phase() == tessarine::MyAppState::Catalogue; });
        });
}
