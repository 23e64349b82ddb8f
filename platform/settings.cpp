#include "platform/settings.h"

#include <QSslConfiguration>

namespace tessarine {

void trustExtraRoots(const QList<QSslCertificate> &extraRoots)
{
    if (extraRoots.isEmpty())
        return;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // A configuration given roots of its own no longer looks the system's up as a handshake needs them, so adding
    // one alone would refuse every server that only the system trusts: the system's roots are read in here, once.
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extraRoots);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

} // namespace tessarine
