#include "app/pictures/pictureloader.h"

#include "app/pictures/picturecache.h"
#include "app/pictures/picturefetch.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tessarine {

namespace {

QByteArray headerValue(const QNetworkCacheMetaData &metaData, const QByteArray &name)
{
    for (const auto &[key, value] : metaData.rawHeaders()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Fresh while the server's max-age or Expires has not run out, unless it asked to be asked every time.
bool isFresh(const QNetworkCacheMetaData &metaData)
{
    const QByteArray cacheControl = headerValue(metaData, "Cache-Control").toLower();
    if (cacheControl.contains("no-cache"))
        return false;
    const QDateTime expiry = metaData.expirationDate();
    return expiry.isValid() && expiry > QDateTime::currentDateTimeUtc();
}

} // namespace

PictureLoader::PictureLoader(
    QNetworkAccessManager &network, const QUrl &pictureBase, const QString &cacheFolder, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_cache(new PictureCache(pictureBase, cacheFolder, maxCacheBytes))
{
    m_network.setCache(m_cache);
}

PictureFetch *PictureLoader::fetch(const QUrl &address, const DecodeTarget &target, Storage storage)
{
    const std::pair key { address, storage == Storage::DiskCache };
    PictureFetch *fetch = m_travelling.value(key);
    if (!fetch) {
        const QNetworkCacheMetaData cached
            = storage == Storage::DiskCache ? m_cache->metaData(address) : QNetworkCacheMetaData();
        if (cached.isValid()) {
            revalidateIfStale(cached);
            fetch = travel(key, fromCache(address));
        } else {
            if (storage == Storage::DiskCache)
                m_confirmed.insert(address);
            fetch = travel(key, fromNetwork(address, storage));
        }
    }
    fetch->want(target);
    return fetch;
}

PictureFetch *PictureLoader::travel(const std::pair<QUrl, bool> &key, PictureFetch *fetch)
{
    m_travelling.insert(key, fetch);
    connect(fetch, &PictureFetch::done, this, [this, key, fetch] {
        // A refreshed picture's fetches of the older copy are no longer the ones travelling.
        if (m_travelling.value(key) == fetch)
            m_travelling.remove(key);
        fetch->deleteLater();
    });
    return fetch;
}

QNetworkReply *PictureLoader::get(const QUrl &address, Storage storage)
{
    QNetworkRequest request(address);
    if (storage == Storage::DiskCache) {
        // Asked for only when the disk cache holds no copy, so the server sends the picture; it is kept unless the
        // server forbids that (no-store).
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    } else {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }
    return m_network.get(request);
}

PictureFetch *PictureLoader::fromNetwork(const QUrl &address, Storage storage)
{
    return new PictureFetch(get(address, storage), PictureFetch::Purpose::Show, {}, this);
}

PictureFetch *PictureLoader::fromCache(const QUrl &address)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysCache);
    // A copy that went missing or does not decode is replaced from the server.
    const auto fallback = [this, address] {
        m_cache->remove(address);
        m_confirmed.insert(address);
        return get(address, Storage::DiskCache);
    };
    return new PictureFetch(m_network.get(request), PictureFetch::Purpose::Show, fallback, this);
}

void PictureLoader::revalidateIfStale(const QNetworkCacheMetaData &metaData)
{
    const QUrl address = metaData.url();
    if (m_confirmed.contains(address) || isFresh(metaData))
        return;
    // Without a validator the server could only send the whole picture again: the cached copy stays as it is.
    if (headerValue(metaData, "ETag").isEmpty() && !metaData.lastModified().isValid())
        return;
    m_confirmed.insert(address);
    QNetworkRequest request(address);
    // Qt's HTTP cache sends the validators and, on a 304, renews the stored headers and answers from the cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    auto *revalidation = new PictureFetch(m_network.get(request), PictureFetch::Purpose::Revalidate, {}, this);
    connect(revalidation, &PictureFetch::done, this, [this, address, revalidation] {
        if (revalidation->phase() == PictureFetch::Phase::Ready) {
            // Whoever asks from now on reads the newer copy.
            m_travelling.remove({ address, true });
            emit refreshed(address);
        }
        revalidation->deleteLater();
    });
}

} // namespace tessarine
