#include "platform/settings.h"

#include "buildsettings.h"

#include <QSslConfiguration>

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
        .extraRoots = QSslCertificate::fromData(QByteArray(buildsettings::extraCaPem), QSsl::Pem),
    };
}

void trustExtraRoots(const QList<QSslCertificate> &extraRoots)
{
    if (extraRoots.isEmpty())
        return;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(extraRoots);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

} // namespace tessarine
