#pragma once

#include "platform/qttimersource.h"
#include "service/responsereader.h"

#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace tessarine {

// What one answer may cost the link.
struct LinkLimits {
    // The largest answer the catalogue sends is the list of all names: some 60 bytes a title, so 16 MiB
    // holds a catalogue of over 250,000 titles. Reading an answer costs a few times its size again, so
    // a cap far above that only lets a peer take memory.
    qint64 maxAnswerBytes = qint64(16) * 1024 * 1024;
    // Once the head of an answer is in, its body has no reason to pause this long. Qt itself waits for
    // the connection to close when it cannot read a head (more than 100 header fields, for one), which a
    // kept-alive connection never does. Before the head there is no limit: the service may take its time.
    std::chrono::milliseconds maxSilenceAfterHead = std::chrono::seconds(30);
    // After an answer of at least this size has been handed on, the memory it freed goes back to the system. A names
    // answer of a large catalogue is megabytes; an entry's answer is a few hundred bytes and costs nothing to keep.
    qint64 largeAnswerBytes = qint64(1) * 1024 * 1024;
};

// The one link to the catalogue service: every client sends through it, so all catalogue traffic shares
// one access manager and its pool of persistent connections.
class HttpLink final : public QObject {
    Q_OBJECT

public:
    // `catalogueBase` is an https address ending with a slash; the endpoint is that plus "graphql". The
    // silence after a head is timed on `timers`, or on Qt's timers when none is given.
    HttpLink(QNetworkAccessManager &network, const QUrl &catalogueBase, QObject *parent = nullptr,
        LinkLimits limits = {}, TimerSource *timers = nullptr);

    QUrl endpoint() const { return m_endpoint; }

    // Sends one operation as a POST and reads its answer. `done` runs once on this thread, unless
    // `context` is destroyed first. A request the service never starts to answer stays pending.
    void send(const QString &printedDocument, const QJsonObject &variables, QObject *context,
        std::function<void(const LinkResult &)> done);

    // {"operationName":null,"variables":{...},"query":"..."}, members in this order, compact, UTF-8.
    static QByteArray requestBody(const QString &printedDocument, const QJsonObject &variables);

private:
    struct Exchange;

    // Aborts the reply when no byte of its body comes for the allowed silence.
    void watchSilence(QNetworkReply *reply, const std::shared_ptr<Exchange> &exchange);
    LinkResult resultOf(const Exchange &exchange) const;

    QNetworkAccessManager &m_network;
    QUrl m_endpoint;
    LinkLimits m_limits;
    QtTimerSource m_qtTimers;
    TimerSource &m_timers;
};

} // namespace tessarine
