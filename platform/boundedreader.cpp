#include "platform/boundedreader.h"

#include <QNetworkReply>
#include <utility>

namespace tessarine {

BoundedReader::BoundedReader(QNetworkReply &reply, qint64 maxBytes, Body body)
    : QObject(&reply)
    , m_reply(reply)
    , m_maxBytes(maxBytes)
    , m_bodyUse(body)
{
    connect(&reply, &QNetworkReply::metaDataChanged, this, &BoundedReader::readHead);
    connect(&reply, &QNetworkReply::readyRead, this, &BoundedReader::readAvailable);
}

void BoundedReader::readHead()
{
    const QVariant length = m_reply.header(QNetworkRequest::ContentLengthHeader);
    m_announced = length.isValid() ? length.toLongLong() : -1;
    if (m_announced > m_maxBytes)
        return refuse();
    emit progressed();
}

void BoundedReader::readAvailable()
{
    if (m_tooLong)
        return;
    const qint64 available = m_reply.bytesAvailable();
    if (available <= 0)
        return;
    if (m_received + available > m_maxBytes)
        return refuse();
    m_received += available;
    // Kept as the pieces that came: one growing array would hold up to twice its size while it moves.
    if (m_bodyUse == Body::Keep)
        m_pieces.append(m_reply.read(available));
    else
        m_reply.skip(available);
    emit progressed();
}

void BoundedReader::refuse()
{
    m_tooLong = true;
    m_pieces.clear();
    m_reply.abort();
}

ReplyVerdict BoundedReader::verdict() const
{
    if (m_tooLong) {
        return ReplyVerdict::tooLong(m_reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), m_maxBytes);
    }
    return ReplyVerdict::of(m_reply);
}

QByteArray BoundedReader::takeBody()
{
    // What came with the finished signal itself has not been announced by readyRead yet.
    readAvailable();
    const QByteArrayList pieces = std::exchange(m_pieces, {});
    if (m_tooLong || pieces.isEmpty())
        return {};
    return pieces.size() == 1 ? pieces.first() : pieces.join();
}

} // namespace tessarine
