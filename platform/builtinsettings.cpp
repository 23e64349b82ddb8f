// Settings::builtIn() alone, so that a build can link the same program with settings of its own: the
// end-to-end test's binary compiles this file again against another generated buildsettings.h.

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
