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
    m_network.setCache(new PictureCache(pictureBase, cacheFolder, maxCacheBytes));
}

PictureFetch *PictureLoader::fetch(const QUrl &address)
{
    if (PictureFetch *travelling = m_travelling.value(address))
        return travelling;
    QNetworkRequest request(address);
    // Served from the disk cache while fresh; a stale entry is revalidated with its ETag.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    auto *fetch = new PictureFetch(m_network.get(request), this);
    m_travelling.insert(address, fetch);
    connect(fetch, &PictureFetch::done, this, [this, address, fetch] {
        m_travelling.remove(address);
        fetch->deleteLater();
    });
    return fetch;
}

} // namespace tessarine
