#pragma once

#include "app/common/appservices.h"
#include "app/pictures/pictureloader.h"
#include "service/httplink.h"
#include "tests/support/loopbackpicturecdn.h"
#include "tests/support/manualtimersource.h"
#include "tests/support/recordingconsole.h"

#include <QNetworkAccessManager>
#include <QSize>
#include <QTemporaryDir>

class QQmlEngine;

namespace tessarine::bench {

// The program's services as a benchmark needs them: pictures "p0", "p1", ... of a card's full size from a
// loopback CDN through the real picture loader and its empty disk cache, and the link to a catalogue service
// at `catalogueBase` (the CDN's own server when the benchmark asks the catalogue nothing).
class PicturedServices {
public:
    static constexpr QSize pictureSize { 640, 360 };

    // Call with the application made, before anything else touches the network.
    PicturedServices(int pictureCount, const QUrl &catalogueBase = {});

    void provide(QQmlEngine &engine);
    HttpLink &link() { return m_link; }
    QNetworkAccessManager &network() { return m_network; }
    int pictureRequests() const { return m_cdn.requestCount(); }

private:
    testing::LoopbackPictureCdn m_cdn;
    QTemporaryDir m_cacheFolder;
    QNetworkAccessManager m_network;
    HttpLink m_link;
    PictureLoader m_pictures;
    testing::RecordingConsole m_console;
    testing::ManualTimerSource m_timers;
    AppServices m_services;
};

} // namespace tessarine::bench
