// Settings::builtIn() alone: each settings library (cmake/TessarineSettings.cmake) compiles this file against its
// own generated buildsettings.h, and a program links one of them.

#include "buildsettings.h"
#include "platform/settings.h"

namespace tessarine {

Settings Settings::builtIn()
{
    return Settings {
        .catalogueBase = QUrl(QString::fromUtf8(buildsettings::catalogueBase)),
        .webBase = QUrl(QString::fromUtf8(buildsettings::webBase)),
        .cdnBase = QUrl(QString::fromUtf8(buildsettings::cdnBase)),
        .tokenBase = QUrl(QString::fromUtf8(buildsettings::tokenBase)),
        .googleApiBase = QUrl(QString::fromUtf8(buildsettings::googleApiBase)),
        .telegramBot = QUrl(QString::fromUtf8(buildsettings::telegramBot)),
        .extraRootsPem = QByteArray(buildsettings::extraCaPem),
    };
}

} // namespace tessarine
