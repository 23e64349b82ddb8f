#pragma once

#include "app/common/appservices.h"
#include "tests/app/support/testappservices.h"
#include "tests/support/loopbackpicturecdn.h"

#include <QNetworkAccessManager>
#include <QSize>

class QQmlEngine;

namespace tessarine::bench {

// The program's services as a benchmark needs them: pictures "p0", "p1", ... (of a card's full size unless told
// otherwise) from a loopback CDN through the real picture loader and its empty disk cache, and the link to a catalogue
// service at `catalogueBase` (the CDN's own server when the benchmark asks the catalogue nothing).
class PicturedServices {
public:
    static constexpr QSize cardPictureSize { 640, 360 };

    // Call with the application made, before anything else touches the network.
    explicit PicturedServices(int pictureCount, const QUrl &catalogueBase = {}, QSize pictureSize = cardPictureSize);

    void provide(QQmlEngine &engine);
    HttpLink &link() { return m_fakes.link; }
    QNetworkAccessManager &network() { return m_network; }
    int pictureRequests() const { return m_cdn.requestCount(); }

private:
    testing::LoopbackPictureCdn m_cdn;
    QNetworkAccessManager m_network;
    testing::TestAppServices m_fakes;
    AppServices m_services;
};

} // namespace tessarine::bench
