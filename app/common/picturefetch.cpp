/*
 * Follows one picture from network reply to decoded image. The reader collects the body, a
 * finished reply is judged, an accepted body goes to a worker thread, and the watcher brings the
 * image back to this object. Refusal, a bad status and a failed decode all end in the same failed
 * phase through finish.
 */
#include "app/common/picturefetch.h"

#include "platform/boundedreader.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcPictures, "tessarine.app.pictures", QtInfoMsg)

namespace tessarine {

namespace {
// Runs on the worker thread, so it touches only its own argument and locals. The null image it
// returns for undecodable bytes is the failure sign that decoded() tests.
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

PictureFetch::PictureFetch(QNetworkReply *reply, QObject *parent)
    : QObject(parent)
    , m_reply(reply)
    , m_reader(new BoundedReader(*reply, maxPictureBytes))
{
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // Once the size limit is passed the download can only fail, so its progress is no longer
        // announced.
        if (m_reader->tooLong())
            return;
        m_bytesReceived = received;
        m_bytesTotal = total;
        emit progressed();
    });
    connect(m_reply, &QNetworkReply::finished, this, &PictureFetch::downloaded);
    connect(&m_decoding, &QFutureWatcher<QImage>::finished, this, &PictureFetch::decoded);
}

PictureFetch::~PictureFetch()
{
    // The guarded pointer is null if the reply has already gone, and deleting null does nothing.
    delete m_reply;
    // The worker holds its own copy of the bytes; only its result is waited for, never the network.
    m_decoding.waitForFinished();
}

void PictureFetch::downloaded()
{
    // Deferred deletion keeps the reply and its child reader usable for the rest of this method.
    m_reply->deleteLater();
    const ReplyVerdict verdict = m_reader->verdict();
    const int code = verdict.status();
    if (verdict.kind() != ReplyVerdict::Kind::Answer || code < 200 || code > 299) {
        qCDebug(lcPictures) << m_reply->url() << "gave no picture:" << code << verdict.errorText();
        finish(Phase::Failed);
        return;
    }
    m_decoding.setFuture(QtConcurrent::run(decode, m_reader->takeBody()));
}

void PictureFetch::decoded()
{
    m_image = m_decoding.result();
    finish(m_image.isNull() ? Phase::Failed : Phase::Ready);
}

void PictureFetch::finish(Phase phase)
{
    m_phase = phase;
    emit done();
}

} // namespace tessarine
