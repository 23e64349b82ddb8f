/*
 * Starts picture downloads on the shared access manager and lets callers for the same address and
 * storage share one fetch. A table holds the fetches under way, and each entry leaves it when its
 * fetch is done.
 */
#include "app/common/pictureloader.h"

#include "app/common/picturecache.h"
#include "app/common/picturefetch.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace tessarine {

PictureLoader::PictureLoader(
    QNetworkAccessManager &network, const QUrl &pictureBase, const QString &cacheFolder, QObject *parent)
    : QObject(parent)
    , m_network(network)
{
    // The access manager takes ownership of the cache.
    m_network.setCache(new PictureCache(pictureBase, cacheFolder, maxCacheBytes));
}

PictureFetch *PictureLoader::fetch(const QUrl &address, Storage storage)
{
    // Storage is part of the key, so a network-only request never joins a fetch that may write to
    // disk.
    const std::pair key { address, storage == Storage::DiskCache };
    if (PictureFetch *travelling = m_travelling.value(key))
        return travelling;
    QNetworkRequest request(address);
    if (storage == Storage::DiskCache) {
        // Served from the disk cache while fresh; a stale entry is revalidated with its ETag.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    } else {
        // The first attribute prevents reading from the cache and the second prevents saving to
        // it; both are needed.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }
    auto *fetch = new PictureFetch(m_network.get(request), this);
    m_travelling.insert(key, fetch);
    connect(fetch, &PictureFetch::done, this, [this, key, fetch] {
        // Removed before deletion, so a later request starts afresh instead of receiving a
        // finished fetch.
        m_travelling.remove(key);
        fetch->deleteLater();
    });
    return fetch;
}

} // namespace tessarine
