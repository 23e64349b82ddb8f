/*
 * Runs an HTTPS server on the loopback address that records requests and answers each as a
 * replaceable responder decides, including with broken or unfinished replies. Every connection
 * becomes a TLS socket whose decrypted bytes collect in a buffer of its own until a whole request
 * is there. The request then goes to the responder, is recorded, and is either answered at once
 * or, for a stalled reply, its socket is queued until releaseHeld() answers it. The signal for a
 * received request comes after all of that.
 */
#include "tests/support/httpstestserver.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <algorithm>

namespace tessarine::testing {
namespace {

// Codes not listed get a placeholder, since HTTP clients go by the number and not by the phrase.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    default:
        return "Status";
    }
}

} // namespace

// A header sent several times gives several values in the order they arrived, and an absent one
// gives an empty list. Names are compared without regard to case, as HTTP requires.
QList<QByteArray> HttpsTestServer::Request::headerValues(QByteArrayView name) const
{
    QList<QByteArray> values;
    for (const auto &[headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values;
}

HttpsTestServer::Reply HttpsTestServer::Reply::json(int status, const QByteArray &body)
{
    return Reply { .status = status, .headers = { { "Content-Type", "application/json" } }, .body = body };
}

// Promises `length` bytes and sends none of them, so the client has the headers and goes on
// waiting for the body.
HttpsTestServer::Reply HttpsTestServer::Reply::announcingThenSilent(qint64 length)
{
    return Reply { .status = 200,
        .headers = { { "Content-Type", "application/octet-stream" }, { "Content-Length", QByteArray::number(length) } },
        .behaviour = Behaviour::OpenEnded };
}

// Sends all `length` bytes but not the zero-sized chunk that ends a chunked body, so the client
// cannot tell that it has everything. A length of 20000 gives two chunks, 16384 bytes headed
// "4000" and 3616 bytes headed "e20", as chunk sizes are hexadecimal.
HttpsTestServer::Reply HttpsTestServer::Reply::chunkedThenSilent(qint64 length)
{
    constexpr qint64 chunkSize = qint64(16) * 1024;
    QByteArray body;
    for (qint64 sent = 0; sent < length; sent += chunkSize) {
        const qint64 size = std::min(chunkSize, length - sent);
        body += QByteArray::number(size, 16) + "\r\n" + QByteArray(size, 'x') + "\r\n";
    }
    return Reply { .status = 200,
        .headers = { { "Content-Type", "application/octet-stream" }, { "Transfer-Encoding", "chunked" } },
        .body = body,
        .behaviour = Behaviour::OpenEnded };
}

HttpsTestServer::HttpsTestServer(TlsIdentity identity, QObject *parent)
    : QTcpServer(parent)
    , m_identity(std::move(identity))
    , m_responder([](const Request &) { return Reply::json(200, R"({"data":{}})"); })
{
    // No port is given, so the system picks a free one and baseUrl() has to ask for it.
    if (!listen(QHostAddress::LocalHost))
        qFatal("the test server cannot listen: %s", qPrintable(errorString()));
}

QUrl HttpsTestServer::baseUrl() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(serverPort()));
}

void HttpsTestServer::incomingConnection(qintptr descriptor)
{
    // Replaces the plain socket QTcpServer would make. It is not added to the server's pending
    // connections; its signals drive everything from here.
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(m_identity.certificate);
    configuration.setPrivateKey(m_identity.key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // the client shows no certificate
    // Offer HTTP/1.1 only, so the client speaks the protocol whose raw bytes the tests read.
    configuration.setAllowedNextProtocols({ QSslConfiguration::NextProtocolHttp1_1 });
    socket->setSslConfiguration(configuration);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { readFrom(socket); });
    // Deleted later, not at once, because this runs inside a signal of the socket itself.
    connect(socket, &QSslSocket::disconnected, this, [this, socket] {
        m_buffers.remove(socket);
        socket->deleteLater();
    });
    socket->startServerEncryption();
}

void HttpsTestServer::readFrom(QSslSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // One connection carries its requests one after another; take every complete one.
    for (;;) {
        // Without the blank line that ends the headers, the bytes stay buffered and the next
        // arrival starts again from here.
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // The last header line has no CR, because the cut at headEnd already took it away.
            const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon);
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({ name, value });
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        // The 4 is the blank line's CR LF CR LF. For "POST / HTTP/1.1" with the single header
        // "Content-Length: 2" the headers end at 34, so the request takes 34 + 4 + 2 = 40 bytes.
        // Without a Content-Length the body counts as empty.
        const qsizetype total = headEnd + 4 + length;
        if (buffer.size() < total)
            return;
        request.raw = buffer.left(total);
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, total);

        // The responder runs before its request is recorded, so m_requests then holds only the
        // earlier ones.
        const Reply reply = m_responder(request);
        m_requests.append(request);
        if (reply.behaviour == Behaviour::Stall)
            m_held.append(socket);
        else
            respond(socket, reply);
        emit requestReceived();
    }
}

void HttpsTestServer::respond(QSslSocket *socket, const Reply &reply)
{
    if (reply.behaviour == Behaviour::CloseBeforeStatus) {
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    // No length is added and the connection stays open, so the reply's own headers decide what the
    // client waits for.
    if (reply.behaviour == Behaviour::OpenEnded) {
        socket->write(head + "\r\n" + reply.body);
        return;
    }
    // Added here for complete and cut replies alike, so their own headers should not carry a
    // length.
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    if (reply.behaviour == Behaviour::CutBody) {
        // Announces the full size but sends half, rounded down: of 9 bytes, 4.
        // disconnectFromHost() still sends what is waiting to be written before it closes.
        socket->write(head + reply.body.left(reply.body.size() / 2));
        socket->disconnectFromHost();
        return;
    }
    socket->write(head + reply.body);
}

// Answers the request held longest, one per call. Stalling is decided only in readFrom(), so a
// reply marked Stall is written here like a normal one. Calling this with nothing held ends the
// program.
void HttpsTestServer::releaseHeld(const Reply &reply)
{
    if (m_held.isEmpty())
        qFatal("releaseHeld: no request is held");
    const QPointer<QSslSocket> socket = m_held.takeFirst();
    // The client may have gone while its request was held; its entry is then used up without a
    // reply.
    if (socket)
        respond(socket, reply);
}

} // namespace tessarine::testing
