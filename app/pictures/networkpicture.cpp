#include "app/pictures/networkpicture.h"

#include "app/common/appservices.h"
#include "app/pictures/picturefetch.h"
#include "app/pictures/pictureloader.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <algorithm>

namespace tessarine {

NetworkPicture::NetworkPicture(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

qreal NetworkPicture::progressFraction(qint64 received, qint64 total)
{
    // 50 of 200 bytes give 0.25 and 300 of 200 give -1. An empty answer, 0 of 0, counts as
    // complete, which also avoids dividing by zero.
    if (total < 0 || received > total)
        return -1;
    return total == 0 ? 1.0 : qreal(received) / qreal(total);
}

QSizeF NetworkPicture::fittedSize(const QSizeF &space) const
{
    if (m_naturalSize.isEmpty())
        return {};
    const QSizeF natural = m_naturalSize;
    const qreal factor = std::min({ 1.0, space.width() / natural.width(), space.height() / natural.height() });
    return natural * std::max(factor, 0.0);
}

void NetworkPicture::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    // Until completion QML may still be setting other properties, so componentComplete() does the
    // first load with their final values.
    if (isComponentComplete())
        load();
}

void NetworkPicture::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void NetworkPicture::setFillMode(FillMode fillMode)
{
    if (fillMode == m_fillMode)
        return;
    m_fillMode = fillMode;
    emit fillModeChanged();
    updatePaintedRect();
    decodeLargerIfNeeded();
}

void NetworkPicture::setSpace(const QSizeF &space)
{
    if (space == m_space)
        return;
    m_space = space;
    emit spaceChanged();
    decodeLargerIfNeeded();
}

void NetworkPicture::setDiskCache(bool diskCache)
{
    if (diskCache == m_diskCache)
        return;
    m_diskCache = diskCache;
    emit diskCacheChanged();
    if (isComponentComplete())
        load();
}

void NetworkPicture::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    if (AppServices *services = AppServices::of(this))
        m_loader = &services->pictures();
    load();
}

void NetworkPicture::load()
{
    if (m_fetch)
        disconnect(m_fetch, nullptr, this, nullptr);
    m_fetch = nullptr;
    m_naturalSize = {};
    m_image = QImage();
    emit decodedSizeChanged();
    m_bytesReceived = 0;
    m_bytesTotal = -1;
    emit progressChanged();
    updatePaintedRect();
    // An element without an address (an id that makes none) shows the error icon like any failed picture.
    if (!m_loader || m_source.isEmpty()) {
        setStatus(Error);
        return;
    }
    // A picture shown from the disk cache may be replaced by the server's newer one while it is on screen.
    connect(m_loader, &PictureLoader::refreshed, this, &NetworkPicture::takeRefreshed, Qt::UniqueConnection);
    setStatus(Loading);
    request();
}

void NetworkPicture::request()
{
    if (m_fetch)
        disconnect(m_fetch, nullptr, this, nullptr);
    m_requested = decodeTarget();
    m_fetch = m_loader->fetch(
        m_source, m_requested, m_diskCache ? PictureLoader::Storage::DiskCache : PictureLoader::Storage::NetworkOnly);
    connect(m_fetch, &PictureFetch::progressed, this, &NetworkPicture::takeProgress);
    connect(m_fetch, &PictureFetch::done, this, &NetworkPicture::takeResult);
    takeProgress();
}

DecodeTarget NetworkPicture::decodeTarget() const
{
    const QSizeF shownAt = m_space.isValid() ? m_space : size();
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : qGuiApp->devicePixelRatio();
    return { .box = DecodeTarget::boxFor(shownAt.width(), shownAt.height(), ratio),
        .mode = m_fillMode == PreserveAspectCrop ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio };
}

void NetworkPicture::decodeLargerIfNeeded()
{
    // A picture on its way is looked at again when it comes; a failed one is not tried again.
    if (m_fetch || m_status != Ready)
        return;
    const DecodeTarget wanted = decodeTarget();
    const QSize needed = wanted.decodedSize(m_naturalSize);
    const QSize held = m_requested.decodedSize(m_naturalSize);
    if (needed.width() > held.width() || needed.height() > held.height())
        request();
}

void NetworkPicture::takeProgress()
{
    if (m_bytesReceived == m_fetch->bytesReceived() && m_bytesTotal == m_fetch->bytesTotal())
        return;
    m_bytesReceived = m_fetch->bytesReceived();
    m_bytesTotal = m_fetch->bytesTotal();
    emit progressChanged();
}

void NetworkPicture::takeResult()
{
    const bool ready = m_fetch->phase() == PictureFetch::Phase::Ready;
    const QImage picture = ready ? m_fetch->image(m_requested) : QImage();
    const QSize natural = m_fetch->naturalSize();
    m_fetch = nullptr;
    // A larger or newer decoding that fails leaves the picture shown as it is.
    if (picture.isNull() && m_status == Ready)
        return;
    showPicture(picture, natural);
    // The place may have grown while the picture travelled.
    decodeLargerIfNeeded();
}

void NetworkPicture::takeRefreshed(const QUrl &address)
{
    // The server's newer picture, from the disk cache at this element's size, wins over a cached copy still being
    // read.
    if (address == m_source && m_diskCache && m_loader)
        request();
}

void NetworkPicture::showPicture(const QImage &picture, const QSize &naturalSize)
{
    const bool resized = m_status == Ready && !picture.isNull() && naturalSize != m_naturalSize;
    m_image = picture;
    m_naturalSize = picture.isNull() ? QSize() : naturalSize;
    emit decodedSizeChanged();
    if (!m_image.isNull())
        setImplicitSize(m_naturalSize.width(), m_naturalSize.height());
    updatePaintedRect();
    setStatus(m_image.isNull() ? Error : Ready);
    // The natural size is announced with the status, which stays Ready when one picture replaces another.
    if (resized)
        emit statusChanged();
    update();
}

void NetworkPicture::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

void NetworkPicture::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        updatePaintedRect();
        if (!m_space.isValid())
            decodeLargerIfNeeded();
    }
}

void NetworkPicture::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    // On a screen of a higher scale factor the picture needs more pixels.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        decodeLargerIfNeeded();
}

void NetworkPicture::updatePaintedRect()
{
    QRectF painted;
    if (!m_image.isNull()) {
        const QSizeF fitted = m_fillMode == PreserveAspectCrop
            ? QSizeF(m_naturalSize).scaled(size(), Qt::KeepAspectRatioByExpanding)
            : fittedSize(size());
        painted = QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    }
    if (painted == m_paintedRect)
        return;
    m_paintedRect = painted;
    emit paintedSizeChanged();
    update();
}

void NetworkPicture::paint(QPainter *painter)
{
    if (m_image.isNull() || m_paintedRect.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // A cropped picture is larger than the element: its corners are the element's.
    const QRectF shown = m_paintedRect.intersected(boundingRect());
    if (m_radius > 0) {
        QPainterPath corners;
        corners.addRoundedRect(shown, m_radius, m_radius);
        painter->setClipPath(corners);
    } else {
        painter->setClipRect(shown);
    }
    painter->drawImage(m_paintedRect, m_image);
}

} // namespace tessarine
