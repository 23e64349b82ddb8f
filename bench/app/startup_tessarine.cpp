/*
 * Runs the program with its built-in settings and, once the engine is handed over, ties the
 * first-frame report to the start-up state found under the root window.
 */
#include "app/shell/myappstate.h"
#include "app/shell/tessarineapplication.h"
#include "firstframe.h"
#include "platform/settings.h"

#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>

// Statically linked QML modules need these imports, or the linker may drop them.
Q_IMPORT_QML_PLUGIN(TessarinePlugin)
Q_IMPORT_QML_PLUGIN(Tessarine_ServicePlugin)

// The program's own start-up, stopped at the first frame that shows the catalogue.
int main(int argc, char *argv[])
{
    return tessarine::runTessarine(argc, argv, tessarine::Settings::builtIn(), [](QQmlApplicationEngine &engine) {
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        auto *state = window ? window->findChild<tessarine::MyAppState *>() : nullptr;
        // A missing window also leaves state null, so one test covers both.
        if (!state)
            qFatal("the root window or its start-up state is missing");
        quitAtFirstFrame(window, [state] { return state->phase() == tessarine::MyAppState::Catalogue; });
    });
}
