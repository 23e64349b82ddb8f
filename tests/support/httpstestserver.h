#pragma once

#include "tests/support/testcertificates.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>
#include <functional>

class QSslSocket;

namespace tessarine::testing {

// An HTTPS/1.1 server on the loopback interface that records every request byte for byte and answers
// whatever a test tells it to, including answers no well-behaved server would give.
class HttpsTestServer final : public QTcpServer {
    Q_OBJECT

public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request {
        QByteArray raw; // the request exactly as it arrived: request line, headers, blank line, body
        QByteArray method;
        QByteArray target;
        Headers headers; // in arrival order, names as the client spelled them
        QByteArray body;
        // Every value of the header `name`, compared without regard to case.
        QList<QByteArray> headerValues(QByteArrayView name) const;
    };

    enum class Behaviour {
        Answer, // status line, headers with the body's length, the body
        CloseBeforeStatus, // close the connection without writing anything
        CutBody, // announce the whole body's length, send half of it, close
        Stall, // hold the request until releaseHeld()
        OpenEnded, // the status line, only the given headers, the body as given, then silence on an open connection
    };

    struct Reply {
        int status = 200;
        Headers headers {};
        QByteArray body {};
        Behaviour behaviour = Behaviour::Answer;

        static Reply json(int status, const QByteArray &body);
        static Reply stall() { return Reply { .behaviour = Behaviour::Stall }; }
        // A 200 whose head announces `length` bytes of body, none of which ever comes.
        static Reply announcingThenSilent(qint64 length);
        // A 200 whose chunked body sends `length` bytes and then neither more nor its end.
        static Reply chunkedThenSilent(qint64 length);
    };

    explicit HttpsTestServer(TlsIdentity identity = testCertificates().trusted, QObject *parent = nullptr);

    // https://127.0.0.1:<port>/
    QUrl baseUrl() const;

    void setResponder(std::function<Reply(const Request &)> responder) { m_responder = std::move(responder); }
    void answerAlways(const Reply &reply)
    {
        m_responder = [reply](const Request &) { return reply; };
    }

    const QList<Request> &requests() const { return m_requests; }
    int heldCount() const { return int(m_held.size()); }
    // Answers the oldest stalled request with `reply`.
    void releaseHeld(const Reply &reply);

signals:
    void requestReceived();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void readFrom(QSslSocket *socket);
    void respond(QSslSocket *socket, const Reply &reply);

    TlsIdentity m_identity;
    std::function<Reply(const Request &)> m_responder;
    QList<Request> m_requests;
    QList<QPointer<QSslSocket>> m_held;
    QHash<QSslSocket *, QByteArray> m_buffers;
};

} // namespace tessarine::testing

Q_DECLARE_METATYPE(tessarine::testing::HttpsTestServer::Reply)
