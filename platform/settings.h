#pragma once

#include <QList>
#include <QSslCertificate>
#include <QUrl>

namespace tessarine {

// The program's fixed addresses. The running app uses builtIn(); tests construct their own.
struct Settings {
    QUrl catalogueBase;
    QUrl webBase;
    QUrl cdnBase;
    QUrl tokenBase;
    QUrl googleApiBase;
    QUrl telegramBot;
    // Trusted in addition to the system's roots (the local stand-in's CA in a default build).
    QList<QSslCertificate> extraRoots;

    static Settings builtIn();
};

// Makes every TLS connection of this process trust the system roots plus `extraRoots`.
// Verification itself always stays on.
void trustExtraRoots(const QList<QSslCertificate> &extraRoots);

} // namespace tessarine
