#pragma once

#include <QByteArray>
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
    // Trusted in addition to the system's roots (the local stand-in's CA in a default build), as PEM text (see
    // trustExtraRootsPem()).
    QByteArray extraRootsPem;

    static Settings builtIn();
};

} // namespace tessarine
