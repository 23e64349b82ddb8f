/*
 * Serves generated pictures over loopback HTTPS and lets a test steer the answers by id. The
 * server's responder either holds a request or has answerFor() build the reply from the sizes,
 * bodies and failures set so far. Ids are kept percent-decoded, as UTF-8, and the setters and
 * idOf() must agree on that form. Held requests are matched to m_stalledIds purely by order, which
 * releaseStalled() depends on.
 */
#include "tests/support/loopbackpicturecdn.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <zlib.h>

namespace tessarine::testing {

LoopbackPictureCdn::LoopbackPictureCdn(QObject *parent)
    : QObject(parent)
{
    m_server.setResponder([this](const HttpsTestServer::Request &request) {
        const QByteArray id = idOf(request.target);
        if (m_stalling.contains(id)) {
            // The server keeps its own queue of held requests; one id is appended per held
            // request, repeats included, so both stay in arrival order.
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

namespace {

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray typed = type + data;
    const auto crc = crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()));
    // The length counts the data alone while the checksum covers type and data: an empty IEND has
    // length 0 but a checksum over its four letters.
    return bigEndian(quint32(data.size())) + typed + bigEndian(quint32(crc));
}

quint32 adlerOf(const QByteArray &bytes)
{
    return quint32(adler32(1, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}

// One zlib stream, written a piece at a time.
class Deflater {
public:
    Deflater() { deflateInit(&m_stream, Z_BEST_COMPRESSION); }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    QByteArray deflate(const QByteArray &input, int flush)
    {
        QByteArray output;
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
        m_stream.avail_in = uInt(input.size());
        std::array<Bytef, std::size_t { 64 } * 1024> buffer {};
        // A full output buffer may mean that zlib has more to give, so the call is repeated until
        // it leaves room.
        do {
            m_stream.next_out = buffer.data();
            m_stream.avail_out = uInt(buffer.size());
            ::deflate(&m_stream, flush);
            output.append(reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size() - m_stream.avail_out));
        } while (m_stream.avail_out == 0);
        return output;
    }

private:
    z_stream m_stream {};
};

} // namespace

QByteArray LoopbackPictureCdn::png(QSize size)
{
    // Qt::darkCyan, eight bits a channel, every row unfiltered.
    const QByteArray row = '\0' + QByteArray("\x00\x80\x80", 3).repeated(size.width());
    // A picture of any size costs only its compressed bytes: the rows go in blocks of about a MiB, each flushed whole,
    // so every block after the first compresses to the same bytes and is compressed once.
    const int rowsPerBlock = std::clamp(int((1 << 20) / row.size()), 1, std::max(size.height(), 1));
    // At 1000 x 1000 a row is 3001 bytes, so a block holds 349 rows: 2 blocks and a rest of 302
    // rows. At 40 x 30 all 30 rows are one block and the rest is empty.
    const int blocks = size.height() / rowsPerBlock;
    const QByteArray block = row.repeated(rowsPerBlock);
    const QByteArray rest = row.repeated(size.height() % rowsPerBlock);
    Deflater deflater;
    // The first piece also carries the zlib header, so it cannot be the one repeated. A height of
    // 0 gives no blocks, and the empty piece just opens the stream.
    QByteArray stream = deflater.deflate(blocks > 0 ? block : QByteArray(), Z_FULL_FLUSH);
    if (blocks > 1)
        stream += deflater.deflate(block, Z_FULL_FLUSH).repeated(blocks - 1);
    // The stream's checksum is that of every row, not of the bytes given to this deflater.
    stream += deflater.deflate(rest, Z_FINISH).chopped(4);
    // Starts at 1, the Adler-32 of no bytes, and joins the pieces' sums by their lengths, without
    // building the whole picture in memory.
    quint32 adler = adlerOf({});
    for (int index = 0; index < blocks; ++index)
        adler = quint32(adler32_combine(adler, adlerOf(block), z_off_t(block.size())));
    adler = quint32(adler32_combine(adler, adlerOf(rest), z_off_t(rest.size())));
    stream += bigEndian(adler);

    const QByteArray header
        = bigEndian(quint32(size.width())) + bigEndian(quint32(size.height())) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n") + chunk("IHDR", header) + chunk("IDAT", stream) + chunk("IEND", {});
}

void LoopbackPictureCdn::setPictureSize(const QString &id, int width, int height)
{
    m_sizes[id.toUtf8()] = { width, height };
    encodedPicture({ width, height });
}

const QByteArray &LoopbackPictureCdn::encodedPicture(QSize size) const
{
    const auto [entry, added] = m_encoded.try_emplace({ size.width(), size.height() });
    if (added)
        entry->second = png(size);
    return entry->second;
}

// "/cdn/a%20b/" gives "a b". A target of another shape is decoded whole and serves as its own id,
// so it gets the default picture unless set otherwise.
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
        const QByteArray id = m_stalledIds.takeFirst();
        // Lifted before the reply goes out, so a later request for this id is answered at once.
        m_stalling.remove(id);
        // The rebuilt request has a target but no headers, so a released answer is never a 304.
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
    // Hex keeps quotes and non-ASCII characters of the id out of the header. The body's hash
    // changes the tag with the picture, barring a clash, so an old tag then gets a full 200.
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
