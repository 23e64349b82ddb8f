#include "app/pictures/picturefetch.h"

#include "app/pictures/stillwebp.h"
#include "platform/boundedreader.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>
#include <utility>

Q_LOGGING_CATEGORY(lcPictures, "tessarine.app.pictures", QtInfoMsg)

namespace tessarine {

namespace {
QImage decodeAt(const QByteArray &bytes, const QSize &size)
{
    if (std::optional<QImage> webp = decodeStillWebp(bytes, size)) {
        if (webp->isNull())
            qCDebug(lcPictures) << "a WebP picture did not decode at" << size;
        return *webp;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // JPEG and non-interlaced 8-bit PNG in colour or with alpha decode straight to the reduced size, row by row; the
    // other formats (grey, palette, 16-bit or interlaced PNG, animated WebP, ...) decode whole, within the reader's
    // allocation limit, and are scaled afterwards.
    reader.setScaledSize(size);
    QImage image = reader.read();
    if (image.isNull())
        qCDebug(lcPictures) << "a picture did not decode at" << size << ':' << reader.errorString();
    return image;
}
} // namespace

PictureFetch::Decoded PictureFetch::decode(const QByteArray &bytes, const QList<DecodeTarget> &targets)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader header(&buffer);
    Decoded decoded { .naturalSize = header.size(), .images = {} };
    // A few readers (ICNS) tell the size only by decoding: that picture is decoded whole, once, and scaled.
    const QImage whole = decoded.naturalSize.isEmpty() ? header.read() : QImage();
    if (!whole.isNull())
        decoded.naturalSize = whole.size();
    if (decoded.naturalSize.isEmpty()) {
        qCDebug(lcPictures) << "a picture did not decode:" << header.errorString();
        return decoded;
    }
    for (const DecodeTarget &target : targets) {
        const QSize size = target.decodedSize(decoded.naturalSize);
        decoded.images.insert(target,
            whole.isNull() ? decodeAt(bytes, size)
                           : whole.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return decoded;
}

PictureFetch::PictureFetch(
    QNetworkReply *reply, Purpose purpose, std::function<QNetworkReply *()> fallback, QObject *parent)
    : QObject(parent)
    , m_purpose(purpose)
    , m_fallback(std::move(fallback))
{
    connect(&m_decoding, &QFutureWatcher<Decoded>::finished, this, &PictureFetch::decoded);
    follow(reply);
}

void PictureFetch::follow(QNetworkReply *reply)
{
    m_reply = reply;
    m_reader = new BoundedReader(*reply, maxPictureBytes);
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        // After a switch to the fallback, a late signal from the first reply must not overwrite
        // the new counts.
        if (reply != m_reply || m_reader->tooLong())
            return;
        m_bytesReceived = received;
        m_bytesTotal = total;
        emit progressed();
    });
    connect(reply, &QNetworkReply::finished, this, &PictureFetch::downloaded);
}

PictureFetch::~PictureFetch()
{
    delete m_reply;
    // The worker holds its own copy of the bytes; only its result is waited for, never the network.
    m_decoding.waitForFinished();
}

void PictureFetch::want(const DecodeTarget &target)
{
    if (m_phase != Phase::Loading || m_wanted.contains(target))
        return;
    m_wanted.append(target);
    if (m_downloaded && !m_decodingNow)
        decodeRest();
}

void PictureFetch::downloaded()
{
    m_reply->deleteLater();
    const ReplyVerdict verdict = m_reader->verdict();
    const int code = verdict.status();
    if (verdict.kind() != ReplyVerdict::Kind::Answer || code < 200 || code > 299) {
        qCDebug(lcPictures) << m_reply->url() << "gave no picture:" << code << verdict.errorText();
        failed();
        return;
    }
    if (m_purpose == Purpose::Revalidate && m_reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool()) {
        finish(Phase::Unchanged);
        return;
    }
    m_bytes = m_reader->takeBody();
    m_downloaded = true;
    decodeRest();
}

void PictureFetch::decodeRest()
{
    QList<DecodeTarget> rest;
    for (const DecodeTarget &target : std::as_const(m_wanted)) {
        if (!m_images.contains(target))
            rest.append(target);
    }
    // Even with no target wanted (a revalidation) the bytes are read once, to know they are a picture.
    if (rest.isEmpty() && m_naturalSize.isValid()) {
        finish(Phase::Ready);
        return;
    }
    m_decodingNow = true;
    m_decoding.setFuture(QtConcurrent::run(decode, m_bytes, rest));
}

void PictureFetch::decoded()
{
    m_decodingNow = false;
    const Decoded result = m_decoding.result();
    bool anyShown = result.images.isEmpty();
    for (const QImage &image : result.images)
        anyShown = anyShown || !image.isNull();
    // Bytes that decode at no size are no picture; a size that alone fails leaves the others their picture.
    if (result.naturalSize.isEmpty() || (!anyShown && m_images.isEmpty())) {
        failed();
        return;
    }
    m_naturalSize = result.naturalSize;
    m_images.insert(result.images);
    decodeRest();
}

void PictureFetch::failed()
{
    if (!m_fallback) {
        finish(Phase::Failed);
        return;
    }
    m_bytes.clear();
    m_downloaded = false;
    m_naturalSize = {};
    m_images.clear();
    m_bytesReceived = 0;
    m_bytesTotal = -1;
    emit progressed();
    follow(std::exchange(m_fallback, nullptr)());
}

void PictureFetch::finish(Phase phase)
{
    m_phase = phase;
    m_bytes.clear();
    emit done();
}

} // namespace tessarine
