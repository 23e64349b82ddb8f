/*
 * Answers picture requests by looking up the decoded id in tables that a test fills in. A request
 * for a stalling id is held by the server while its id joins a queue here; the rest go straight to
 * answerFor, which releaseStalled uses later for the held ones. Table keys are UTF-8 ids, matching
 * what idOf makes of a request target.
 */
#include "tests/support/loopbackpicturecdn.h"

#include <QBuffer>
#include <QImage>

namespace tessarine::testing {

LoopbackPictureCdn::LoopbackPictureCdn(QObject *parent)
    : QObject(parent)
{
    m_server.setResponder([this](const HttpsTestServer::Request &request) {
        const QByteArray id = idOf(request.target);
        // Checked ahead of the failing ids, so an id in both sets waits first and gets its 404 on
        // release.
        if (m_stalling.contains(id)) {
            m_stalledIds.append(id);
            return HttpsTestServer::Reply::stall();
        }
        return answerFor(request);
    });
    connect(&m_server, &HttpsTestServer::requestReceived, this, &LoopbackPictureCdn::requestCountChanged);
}

QUrl LoopbackPictureCdn::base() const
{
    return m_server.baseUrl().resolved(QUrl(QStringLiteral("cdn/")));
}

QList<QByteArray> LoopbackPictureCdn::targets() const
{
    QList<QByteArray> all;
    for (const auto &request : m_server.requests())
        all.append(request.target);
    return all;
}

QByteArray LoopbackPictureCdn::png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void LoopbackPictureCdn::setPictureSize(const QString &id, int width, int height)
{
    m_sizes[id.toUtf8()] = { width, height };
    encodedPicture({ width, height });
}

const QByteArray &LoopbackPictureCdn::encodedPicture(QSize size) const
{
    // A new key starts with an empty value, filled only on that first insertion. Map nodes do not
    // move, so the returned reference survives later insertions.
    const auto [entry, added] = m_encoded.try_emplace({ size.width(), size.height() });
    if (added)
        entry->second = png(size);
    return entry->second;
}

// For example, "/cdn/a%20b/" loses its first five characters and the closing slash, then decodes
// to "a b"; a target of another shape is decoded whole.
QByteArray LoopbackPictureCdn::idOf(const QByteArray &target) const
{
    // "/cdn/<id>/" with the id still percent-encoded.
    const QByteArray segment = target.startsWith("/cdn/") && target.endsWith('/') ? target.mid(5).chopped(1) : target;
    return QByteArray::fromPercentEncoding(segment);
}

int LoopbackPictureCdn::requestsFor(const QString &id) const
{
    const QByteArray wanted = id.toUtf8();
    int count = 0;
    for (const auto &request : m_server.requests())
        count += idOf(request.target) == wanted ? 1 : 0;
    return count;
}

void LoopbackPictureCdn::releaseStalled()
{
    while (m_server.heldCount() > 0) {
        // Ids are queued in the order their requests were held, so the first one belongs to the
        // oldest held request. The request rebuilt below has no headers, which rules out a 304.
        const QByteArray id = m_stalledIds.takeFirst();
        m_stalling.remove(id);
        HttpsTestServer::Request request;
        request.target = "/cdn/" + id + '/';
        m_server.releaseHeld(answerFor(request));
    }
}

HttpsTestServer::Reply LoopbackPictureCdn::answerFor(const HttpsTestServer::Request &request) const
{
    const QByteArray id = idOf(request.target);
    if (m_failing.contains(id))
        return { .status = 404, .headers = { { "Content-Type", "text/plain" } }, .body = "no such picture" };
    const QSize size = m_sizes.value(id, QSize(40, 30));
    const auto [contentType, body] = m_bodies.value(id, { "image/png", encodedPicture(size) });
    HttpsTestServer::Headers headers { { "Content-Type", contentType } };
    if (!m_cacheControl.isEmpty())
        headers.append({ "Cache-Control", m_cacheControl });
    // The tag hashes the body, so after a new size or new bytes an old tag no longer matches and
    // the answer is a full 200. Hex keeps quotes in an id from ending the quoted tag early.
    const QByteArray etag = '"' + id.toHex() + '-' + QByteArray::number(qHash(body)) + '"';
    if (m_validators)
        headers.append({ "ETag", etag });
    if (m_validators && request.headerValues("If-None-Match").contains(etag))
        return { .status = 304, .headers = headers, .body = {} };
    return { .status = 200, .headers = headers, .body = body };
}

void LoopbackPictureCdn::setBody(const QString &id, const QByteArray &contentType, const QByteArray &bytes)
{
    m_bodies.insert(id.toUtf8(), { contentType, bytes });
}

} // namespace tessarine::testing
