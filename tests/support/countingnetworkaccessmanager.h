#pragma once

#include <QNetworkAccessManager>

namespace tessarine::testing {

// Counts requests at the moment the program makes them, before any byte leaves: a test that checks that
// nothing was sent needs only the program's pending work done (flushPostedEvents), no round trip to a server.
class CountingNetworkAccessManager final : public QNetworkAccessManager {
    Q_OBJECT

public:
    // Accepts what the program accepts: the extra roots beside the system's.
    explicit CountingNetworkAccessManager(QObject *parent = nullptr);

    int madeCount() const { return m_madeCount; }

signals:
    void requestMade(const QUrl &address);

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *body) override;

private:
    int m_madeCount = 0;
};

// Delivers the events and queued calls posted on this thread, and what they post in turn, up to `rounds` deep: what
// the program does next without input, a timer or the network. Deferred deletions stay for the event loop.
void flushPostedEvents(int rounds = 8);

} // namespace tessarine::testing
