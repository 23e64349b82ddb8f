#include "platform/replyverdict.h"

namespace tessarine {
namespace {

// Qt reports a 4xx it has no name of its own for as UnknownContentError; with any other status that
// error means a compressed body Qt could not unpack.
bool unknownContentMeansStatus(int status)
{
    return status >= 400 && status < 500;
}

// Qt's text is "Decompression failed: " and the decoder's reason, which zlib often leaves out; the encoding the
// answer named says at least which decoding failed.
QString undecodableBodyText(const QNetworkReply &reply)
{
    QString encoding = QString::fromLatin1(reply.rawHeader("Content-Encoding")).trimmed();
    if (encoding.isEmpty())
        encoding = QStringLiteral("compressed");
    QString reason = reply.errorString().section(QLatin1Char(':'), 1).trimmed();
    if (reason.isEmpty())
        reason = QStringLiteral("it is not valid %1 data (the decoder gave no further reason)").arg(encoding);
    return QStringLiteral("the %1 body could not be unpacked: %2").arg(encoding, reason);
}

} // namespace

ReplyVerdict ReplyVerdict::of(const QNetworkReply &reply)
{
    const QVariant statusAttribute = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply.error();
    if (!statusAttribute.isValid()) {
        // Qt sends a request again by itself when a connection closes before the status line; a body
        // that refuses to rewind turns that into ContentReSendError, whose own text says nothing.
        return { Kind::NoAnswer, 0,
            error == QNetworkReply::ContentReSendError
                ? QStringLiteral("the connection closed before the status line; the request is not sent again")
                : reply.errorString() };
    }
    const int status = statusAttribute.toInt();
    // Errors of the network layer (codes below 100: closed, timed out, aborted, too many redirects) and a
    // broken protocol are about the transfer, not the status. A ContentReSendError that comes with a
    // status only says that Qt could not rewind the body for a 307 or 308 it was not going to follow.
    if ((error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError)
        || error == QNetworkReply::ProtocolFailure)
        return { Kind::BrokenAnswer, status, reply.errorString() };
    if (error == QNetworkReply::UnknownContentError && !unknownContentMeansStatus(status))
        return { Kind::UndecodableBody, status, undecodableBodyText(reply) };
    return { Kind::Answer, status, {} };
}

ReplyVerdict ReplyVerdict::tooLong(int status, qint64 maxBytes)
{
    return { Kind::TooLong, status, QStringLiteral("the answer is longer than %1 bytes").arg(maxBytes) };
}

} // namespace tessarine
