#pragma once

#include <QNetworkReply>

namespace tessarine {

// How one finished reply ended, judged the same way for every request the program makes. A reply that
// carries an HTTP status is an answer, whatever error Qt derived from that status (Qt turns 400, 401,
// 407, 418 and the 5xx into reply errors of their own); it failed only when the transfer broke after the
// head or its body could not be decoded. A reply without a status never got an answer.
class ReplyVerdict {
public:
    enum class Kind {
        Answer, // a status line and the whole body: judge the status
        BrokenAnswer, // a status line, then the connection broke, a redirect limit was hit or the read was cut
        UndecodableBody, // a status line, but the compressed body could not be unpacked
        NoAnswer, // no status line: name lookup, refused or reset connection, TLS, closed before the head
        TooLong, // a status line, then more body than the reader may hold (or the head announced that much)
    };

    static ReplyVerdict of(const QNetworkReply &reply);
    // An answer cut off by its BoundedReader for passing `maxBytes`.
    static ReplyVerdict tooLong(int status, qint64 maxBytes);

    Kind kind() const { return m_kind; }
    // The HTTP status, for every kind but NoAnswer.
    int status() const { return m_status; }
    // What went wrong, for every kind but Answer.
    const QString &errorText() const { return m_errorText; }

private:
    ReplyVerdict(Kind kind, int status, QString errorText)
        : m_kind(kind)
        , m_status(status)
        , m_errorText(std::move(errorText))
    {
    }

    Kind m_kind;
    int m_status;
    QString m_errorText;
};

} // namespace tessarine
