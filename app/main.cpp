/*
 * Runs the application with its built-in settings; the result becomes the process exit code.
 */
#include "app/shell/tessarineapplication.h"
#include "platform/settings.h"

#include <QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TessarinePlugin)
Q_IMPORT_QML_PLUGIN(Tessarine_ServicePlugin)

int main(int argc, char *argv[])
{
    return tessarine::runTessarine(argc, argv, tessarine::Settings::builtIn());
}
