#include "platform/settings.h"

#include <QSslConfiguration>

namespace tessarine {

void trustExtraRoots(const QList<QSslCertificate> &extraRoots)
{
    if (extraRoots.isEmpty())
        return;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(extraRoots);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

} // namespace tessarine
