#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QUrl>

namespace tessarine {

// The program's fixed addresses. The running app uses builtIn(), which the settings library a program links defines;
// tests construct their own.
struct Settings {
    QUrl catalogueBase;
    QUrl webBase;
    QUrl cdnBase;
    QUrl tokenBase;
    QUrl googleApiBase;
    QUrl telegramBot;
    // Trusted in addition to the system's roots (the local stand-in's CA in a default build), as PEM text: reading
    // it loads the TLS backend, which start-up does while the first view's imports load.
    QByteArray extraRootsPem;

    static Settings builtIn();
};

// Makes every TLS connection of this process trust the system roots plus `extraRoots`; with none, the system roots
// alone, looked up as handshakes need them.
// Verification itself always stays on.
void trustExtraRoots(const QList<QSslCertificate> &extraRoots);

} // namespace tessarine
