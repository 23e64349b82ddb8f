#pragma once

#include "platform/replyverdict.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>

class QNetworkReply;

namespace tessarine {

// Reads the body of one reply as it arrives, never holding more than a cap. An answer whose head announces a
// longer body is refused before any of its body is read, and one that sends more than the cap is cut off at the
// first read that passes it: Qt's own download progress comes only now and then, so counting there lets megabytes
// in before anyone looks. Every request the program makes reads its answer through one of these, beside the
// ReplyVerdict that judges how it ended.
class BoundedReader final : public QObject {
    Q_OBJECT

public:
    enum class Body {
        Keep, // the body is wanted: hold it until the reply has finished
        Discard, // only the status is wanted: count the bytes, keep none
    };

    // A child of `reply`, gone with it. Create it before the event loop runs, so no byte arrives unseen.
    BoundedReader(QNetworkReply &reply, qint64 maxBytes, Body body = Body::Keep);

    qint64 maxBytes() const { return m_maxBytes; }
    // Bytes of the body so far, as Qt hands them over (unpacked, when Qt asked for a compressed answer).
    qint64 received() const { return m_received; }
    // The length the head announced, or -1.
    qint64 announced() const { return m_announced; }
    bool tooLong() const { return m_tooLong; }

    // How the finished reply ended: TooLong when this reader cut it off, otherwise as ReplyVerdict judges it.
    ReplyVerdict verdict() const;
    // The whole body of a finished reply (empty when discarded or cut off).
    QByteArray takeBody();

signals:
    // More of the body came, or its head announced a length.
    void progressed();

private:
    void readHead();
    void readAvailable();
    void refuse();

    QNetworkReply &m_reply;
    qint64 m_maxBytes;
    Body m_bodyUse;
    qint64 m_received = 0;
    qint64 m_announced = -1;
    bool m_tooLong = false;
    QByteArrayList m_pieces;
};

} // namespace tessarine
