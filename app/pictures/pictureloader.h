#pragma once

#include "app/pictures/decodetarget.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <utility>

class QNetworkAccessManager;
class QNetworkCacheMetaData;
class QNetworkReply;

namespace tessarine {

class PictureCache;
class PictureFetch;

// The program's one way to load pictures: on the shared access manager (so pictures share its connection
// limits), through a size-capped disk cache that keeps them between runs, decoding off the UI thread. A picture
// the cache holds is shown from it without asking the server, whatever freshness the server gave it; when that
// copy is stale and the server gave a validator (an ETag or a Last-Modified), it is revalidated in the background,
// once a run, and a changed picture is announced by refreshed(). Each view asks for the picture decoded for the size
// it shows it at; the disk cache keeps the bytes as they came. Views use it through the NetworkPicture element.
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

    // The fetch of `address`, decoded (also) for `target`: the one already travelling with the same storage, or a new
    // one. It stays alive until it is done and is deleted soon after; listen to its done() signal.
    PictureFetch *fetch(const QUrl &address, const DecodeTarget &target, Storage storage = Storage::DiskCache);

    static constexpr qint64 maxCacheBytes = qint64 { 100 } * 1024 * 1024;

signals:
    // The server answered a revalidation of `address` with a picture other than the one shown from the cache; the disk
    // cache now holds it.
    void refreshed(const QUrl &address);

private:
    QNetworkReply *get(const QUrl &address, Storage storage);
    PictureFetch *fromNetwork(const QUrl &address, Storage storage);
    PictureFetch *fromCache(const QUrl &address);
    void revalidateIfStale(const QNetworkCacheMetaData &metaData);
    // Keeps `fetch` as the one travelling for `key` until it is done.
    PictureFetch *travel(const std::pair<QUrl, bool> &key, PictureFetch *fetch);

    QNetworkAccessManager &m_network;
    PictureCache *m_cache; // owned by m_network
    QHash<std::pair<QUrl, bool>, PictureFetch *> m_travelling;
    // Addresses whose cached copy the server has given or confirmed in this run: they are not asked for again.
    QSet<QUrl> m_confirmed;
};

} // namespace tessarine
