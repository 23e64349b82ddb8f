/*
 * Takes one network reply through download, checking and decoding to a final phase. follow()
 * attaches to a reply, downloaded() judges it and hands the body to a worker thread, and decoded()
 * receives the image back. A bad answer and an undecodable picture both go to failed(), which
 * restarts the path with the fallback reply or ends it.
 */
#include "app/pictures/picturefetch.h"

#include "platform/boundedreader.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

Q_LOGGING_CATEGORY(lcPictures, "tessarine.app.pictures", QtInfoMsg)

namespace tessarine {

namespace {
QImage decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
        qCDebug(lcPictures) << "a picture did not decode:" << reader.errorString();
    return image;
}
} // namespace

PictureFetch::PictureFetch(
    QNetworkReply *reply, Purpose purpose, std::function<QNetworkReply *()> fallback, QObject *parent)
    : QObject(parent)
    , m_purpose(purpose)
    , m_fallback(std::move(fallback))
{
    connect(&m_decoding, &QFutureWatcher<QImage>::finished, this, &PictureFetch::decoded);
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

void PictureFetch::downloaded()
{
    // Deletion waits for the event loop, so the reply and its child reader stay usable for the
    // rest of this method.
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
    m_decoding.setFuture(QtConcurrent::run(decode, m_reader->takeBody()));
}

void PictureFetch::decoded()
{
    m_image = m_decoding.result();
    if (m_image.isNull())
        failed();
    else
        finish(Phase::Ready);
}

void PictureFetch::failed()
{
    if (!m_fallback) {
        finish(Phase::Failed);
        return;
    }
    m_bytesReceived = 0;
    m_bytesTotal = -1;
    emit progressed();
    // The fallback is emptied before it is called, so a second failure finds none and finishes as
    // Failed.
    follow(std::exchange(m_fallback, nullptr)());
}

void PictureFetch::finish(Phase phase)
{
    m_phase = phase;
    emit done();
}

} // namespace tessarine
