#include "app/common/picturefetch.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcPictures, "tessarine.app.pictures")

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

PictureFetch::PictureFetch(QNetworkReply *reply, QObject *parent)
    : QObject(parent)
    , m_reply(reply)
{
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (received > maxPictureBytes) {
            m_reply->abort();
            return;
        }
        m_bytesReceived = received;
        m_bytesTotal = total;
        emit progressed();
    });
    connect(m_reply, &QNetworkReply::finished, this, &PictureFetch::downloaded);
    connect(&m_decoding, &QFutureWatcher<QImage>::finished, this, &PictureFetch::decoded);
}

PictureFetch::~PictureFetch()
{
    delete m_reply;
    // The worker holds its own copy of the bytes; only its result is waited for, never the network.
    m_decoding.waitForFinished();
}

void PictureFetch::downloaded()
{
    m_reply->deleteLater();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.toInt();
    if (!status.isValid() || code < 200 || code > 299) {
        qCDebug(lcPictures) << m_reply->url() << "gave no picture:" << code << m_reply->errorString();
        finish(Phase::Failed);
        return;
    }
    m_decoding.setFuture(QtConcurrent::run(decode, m_reply->readAll()));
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
