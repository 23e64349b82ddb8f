#pragma once

#include <QHash>
#include <QObject>
#include <QUrl>
#include <utility>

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

    // Whether a fetch may be served from and kept in the disk cache (for addresses under the picture base),
    // or goes to the network only, as a picture that must leave nothing behind on disk does.
    enum class Storage { DiskCache, NetworkOnly };

    // The fetch of `address`: the one already travelling with the same storage, or a new one. It stays alive
    // until it is done and is deleted soon after; listen to its done() signal.
    PictureFetch *fetch(const QUrl &address, Storage storage = Storage::DiskCache);

    static constexpr qint64 maxCacheBytes = qint64 { 100 } * 1024 * 1024;

private:
    QNetworkAccessManager &m_network;
    QHash<std::pair<QUrl, bool>, PictureFetch *> m_travelling;
};

} // namespace tessarine
