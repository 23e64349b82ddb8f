/*
 * Puts an address filter in front of a QNetworkDiskCache: for addresses outside the picture
 * prefix, lookups come back empty and writes are declined, while size and clearing pass straight
 * through.
 */
#include "app/pictures/picturecache.h"

namespace tessarine {

PictureCache::PictureCache(const QUrl &pictureBase, const QString &folder, qint64 maximumBytes, QObject *parent)
    : QAbstractNetworkCache(parent)
    , m_picturePrefix(pictureBase.toString(QUrl::FullyEncoded))
{
    m_disk.setCacheDirectory(folder);
    m_disk.setMaximumCacheSize(maximumBytes);
}

bool PictureCache::holds(const QUrl &url) const
{
    // Both sides are fully encoded text, so a difference in escaping alone does not break the
    // match.
    return url.toString(QUrl::FullyEncoded).startsWith(m_picturePrefix);
}

QNetworkCacheMetaData PictureCache::metaData(const QUrl &url)
{
    return holds(url) ? m_disk.metaData(url) : QNetworkCacheMetaData();
}

void PictureCache::updateMetaData(const QNetworkCacheMetaData &metaData)
{
    if (holds(metaData.url()))
        m_disk.updateMetaData(metaData);
}

QIODevice *PictureCache::data(const QUrl &url)
{
    return holds(url) ? m_disk.data(url) : nullptr;
}

bool PictureCache::remove(const QUrl &url)
{
    return holds(url) && m_disk.remove(url);
}

qint64 PictureCache::cacheSize() const
{
    return m_disk.cacheSize();
}

QIODevice *PictureCache::prepare(const QNetworkCacheMetaData &metaData)
{
    return holds(metaData.url()) ? m_disk.prepare(metaData) : nullptr;
}

void PictureCache::insert(QIODevice *device)
{
    // The device comes from prepare(), which has already applied the filter and gives none for
    // other addresses.
    m_disk.insert(device);
}

void PictureCache::clear()
{
    m_disk.clear();
}

} // namespace tessarine
