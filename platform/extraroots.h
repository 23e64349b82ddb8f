#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

class QNetworkAccessManager;

namespace tessarine {

// One more trusted root beside the system's, for this process. Handshakes verify against the system's roots
// alone, which the TLS library looks up as a chain needs them (reading them all takes longer than the rest of a
// start); a handshake whose only fault is an issuer the system does not know is let through by the access managers
// given to admitExtraRoots() when the extra roots, on their own, verify the peer's whole chain for the host asked
// for. Verification itself always stays on.
void trustExtraRoots(const QList<QSslCertificate> &extraRoots);
// The same from PEM text, read when a handshake first needs it (reading it loads the TLS library, which the first
// handshake loads anyway).
void trustExtraRootsPem(const QByteArray &pem);

// Makes `network` accept the chains that the extra roots verify (see above); every other failed handshake stays
// refused. Costs nothing while no extra root is trusted.
void admitExtraRoots(QNetworkAccessManager &network);

// Whether `roots` alone verify `chain` (the peer's certificate first, then the intermediates it sent) as a TLS
// server's for `host` (a name or an IP address): a path to one of them, every certificate within its validity, the
// server purpose and the host name. An empty chain, host or set of roots verifies nothing.
bool rootsVerifyServerChain(
    const QList<QSslCertificate> &roots, const QList<QSslCertificate> &chain, const QString &host);

} // namespace tessarine
