#pragma once

#include <QHash>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;

namespace tessarine {

class PictureFetch;

// The program's one way to load pictures: on the shared access manager (so pictures share its connection
// limits), through a size-capped disk cache that keeps them between runs and revalidates them with their
// ETag when they expire, decoding off the UI thread. Views use it through the NetworkPicture element.
class PictureLoader final : public QObject {
    Q_OBJECT

public:
    // Installs the picture cache, kept in `cacheFolder`, on `network`; only addresses under
    // `pictureBase` are cached.
    PictureLoader(
        QNetworkAccessManager &network, const QUrl &pictureBase, const QString &cacheFolder, QObject *parent = nullptr);

    // The fetch of `address`: the one already travelling, or a new one. It stays alive until it is done
    // and is deleted soon after; listen to its done() signal.
    PictureFetch *fetch(const QUrl &address);

    static constexpr qint64 maxCacheBytes = 100 * 1024 * 1024;

private:
    QNetworkAccessManager &m_network;
    QHash<QUrl, PictureFetch *> m_travelling;
};

} // namespace tessarine
