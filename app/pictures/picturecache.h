#pragma once

#include <QAbstractNetworkCache>
#include <QNetworkDiskCache>
#include <QUrl>

namespace tessarine {

// The disk cache of the shared access manager, holding pictures only: answers for addresses under the
// picture base go to a size-capped QNetworkDiskCache, everything else (catalogue, token service, profile)
// is neither stored nor looked up, so no token or answer of theirs ever reaches the disk.
class PictureCache final : public QAbstractNetworkCache {
    Q_OBJECT

public:
    PictureCache(const QUrl &pictureBase, const QString &folder, qint64 maximumBytes, QObject *parent = nullptr);

    QNetworkCacheMetaData metaData(const QUrl &url) override;
    void updateMetaData(const QNetworkCacheMetaData &metaData) override;
    QIODevice *data(const QUrl &url) override;
    bool remove(const QUrl &url) override;
    qint64 cacheSize() const override;
    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override;
    void insert(QIODevice *device) override;

public slots:
    void clear() override;

private:
    bool holds(const QUrl &url) const;

    QString m_picturePrefix;
    QNetworkDiskCache m_disk;
};

} // namespace tessarine
