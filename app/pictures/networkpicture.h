#pragma once

#include "app/pictures/decodetarget.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>

namespace tessarine {

class PictureFetch;
class PictureLoader;

// A picture from the network through the program's picture loader, drawn at its natural size scaled down
// to the element with its aspect ratio kept (or, with PreserveAspectCrop, scaled to cover the element and cut
// to it), centred, its corners rounded by `radius`. It holds the picture decoded for `space` times the screen's scale
// factor, and decodes it again only when a larger size is needed. A picture that must leave nothing on disk sets
// `diskCache` false before its source. While it travels
// the element reports the bytes received and the total, so a view can show how far it has come; an
// address that gives no picture ends in the Error status and is not tried again. Like every state object, it takes
// its loader once, when its component completes; outside an engine with the app's services it shows the error icon.
class NetworkPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    // The largest size, in logical pixels, the picture is shown at (a side may be infinite); the element's own size
    // while none is set.
    Q_PROPERTY(QSizeF space READ space WRITE setSpace NOTIFY spaceChanged)
    Q_PROPERTY(bool diskCache READ diskCache WRITE setDiskCache NOTIFY diskCacheChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(qreal bytesReceived READ bytesReceived NOTIFY progressChanged)
    Q_PROPERTY(qreal bytesTotal READ bytesTotal NOTIFY progressChanged)
    Q_PROPERTY(qreal fraction READ fraction NOTIFY progressChanged)
    Q_PROPERTY(QSizeF naturalSize READ naturalSize NOTIFY statusChanged)
    Q_PROPERTY(QSizeF paintedSize READ paintedSize NOTIFY paintedSizeChanged)
    // The pixels held for drawing: the natural size at most.
    Q_PROPERTY(QSize decodedSize READ decodedSize NOTIFY decodedSizeChanged)

public:
    enum Status { Loading, Ready, Error };
    Q_ENUM(Status)
    enum FillMode { PreserveAspectFit, PreserveAspectCrop };
    Q_ENUM(FillMode)

    explicit NetworkPicture(QQuickItem *parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode fillMode);
    QSizeF space() const { return m_space; }
    void setSpace(const QSizeF &space);
    bool diskCache() const { return m_diskCache; }
    void setDiskCache(bool diskCache);
    Status status() const { return m_status; }
    qreal bytesReceived() const { return qreal(m_bytesReceived); }
    // -1 while the answer states no length.
    qreal bytesTotal() const { return qreal(m_bytesTotal); }
    // How much of the picture has come, from 0 to 1, or -1 when that cannot be told: no total, or more
    // bytes received than the total said.
    qreal fraction() const { return progressFraction(m_bytesReceived, m_bytesTotal); }
    QSizeF naturalSize() const { return m_naturalSize; }
    QSizeF paintedSize() const { return m_paintedRect.size(); }
    QSize decodedSize() const { return m_image.size(); }

    static qreal progressFraction(qint64 received, qint64 total);
    // The picture's natural size, scaled down with its aspect ratio kept until it fits `space`; empty
    // until the picture is there.
    Q_INVOKABLE QSizeF fittedSize(const QSizeF &space) const;

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void radiusChanged();
    void fillModeChanged();
    void spaceChanged();
    void diskCacheChanged();
    void statusChanged();
    void progressChanged();
    void paintedSizeChanged();
    void decodedSizeChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void load();
    // Asks the loader for the picture decoded for where it is shown now; what is shown stays until it comes.
    void request();
    DecodeTarget decodeTarget() const;
    void decodeLargerIfNeeded();
    void takeProgress();
    void takeResult();
    void takeRefreshed(const QUrl &address);
    // Shows `picture` of `naturalSize`, or the error icon when it is null.
    void showPicture(const QImage &picture, const QSize &naturalSize);
    void setStatus(Status status);
    void updatePaintedRect();

    QUrl m_source;
    qreal m_radius = 0;
    FillMode m_fillMode = PreserveAspectFit;
    QSizeF m_space { -1, -1 };
    bool m_diskCache = true;
    Status m_status = Loading;
    qint64 m_bytesReceived = 0;
    qint64 m_bytesTotal = -1;
    PictureLoader *m_loader = nullptr;
    QPointer<PictureFetch> m_fetch;
    // What the picture shown, or the one on its way, was decoded for.
    DecodeTarget m_requested;
    QSize m_naturalSize;
    QImage m_image;
    QRectF m_paintedRect;
};

} // namespace tessarine
