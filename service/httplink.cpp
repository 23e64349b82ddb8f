#include "service/httplink.h"

#include "platform/boundedreader.h"
#include "platform/diagnostics.h"
#include "platform/memoryreturn.h"
#include "service/jsontext.h"
#include "service/oneshotbody.h"
#include "service/servicelog.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <utility>

namespace tessarine {
// What the link learns about one reply while it runs.
struct HttpLink::Exchange {
    BoundedReader *reader = nullptr; // the reply's child
    bool headIn = false;
    bool silent = false; // aborted after a silence
};

// resolved replaces what follows the last slash: a base path of /api/ gives /api/graphql, but /api
// gives /graphql. A timer source passed in is kept by reference and must outlive the link.
HttpLink::HttpLink(
    QNetworkAccessManager &network, const QUrl &catalogueBase, QObject *parent, LinkLimits limits, TimerSource *timers)
    : QObject(parent)
    , m_network(network)
    , m_endpoint(catalogueBase.resolved(QUrl(QStringLiteral("graphql"))))
    , m_limits(limits)
    , m_timers(timers ? *timers : m_qtTimers)
{
}

QByteArray HttpLink::requestBody(const QString &printedDocument, const QJsonObject &variables)
{
    // QJsonObject sorts its keys, so the top level is written by hand to keep the members in order.
    return R"({"operationName":null,"variables":)" + QJsonDocument(variables).toJson(QJsonDocument::Compact)
        + R"(,"query":)" + jsonStringLiteral(printedDocument) + '}';
}

void HttpLink::send(const QString &printedDocument, const QJsonObject &variables, QObject *context,
    std::function<void(const LinkResult &)> done)
{
    QNetworkRequest request(m_endpoint);
    // Set as raw headers so they travel spelled as written; Qt then adds no content type of its own.
    request.setRawHeader("Content-type", "application/json");
    request.setRawHeader("Accept", "*/*");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    auto *body = new OneShotBody(requestBody(printedDocument, variables));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    QNetworkReply *reply = m_network.post(request, body);
    body->setParent(reply);
    reply->setParent(this); // a link that goes away takes its unfinished requests with it
    auto exchange = std::make_shared<Exchange>();
    exchange->reader = new BoundedReader(*reply, m_limits.maxAnswerBytes);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [this, reply, exchange] {
        if (!std::exchange(exchange->headIn, true))
            watchSilence(reply, exchange);
    });
    QPointer<QObject> guard(context);
    connect(reply, &QNetworkReply::finished, reply, [this, reply, guard, exchange, done = std::move(done)] {
        reply->deleteLater();
        if (!guard)
            return;
        const LinkResult result = resultOf(*exchange);
        if (const auto *failure = std::get_if<TransportFailure>(&result))
            qCInfo(lcService).noquote() << excerptForLog(failure->text());
        done(result);
        // Queued: the answer's data, and what it replaced, are let go once this handler and the reply are gone.
        if (exchange->reader->received() >= m_limits.largeAnswerBytes)
            QMetaObject::invokeMethod(this, &returnFreedMemoryToTheSystem, Qt::QueuedConnection);
    });
}

void HttpLink::watchSilence(QNetworkReply *reply, const std::shared_ptr<Exchange> &exchange)
{
    // Byte counts are compared at fixed intervals, so a stall lasts one to two limits: with 30 s,
    // a last byte 1 s after the head is noticed at 30 s and the abort comes at 60 s.
    const qint64 receivedBefore = exchange->reader->received();
    m_timers.singleShot(m_limits.maxSilenceAfterHead, reply, [this, reply, exchange, receivedBefore] {
        if (exchange->reader->received() != receivedBefore) {
            watchSilence(reply, exchange);
            return;
        }
        // Set before abort, which emits finished and so can reach resultOf before it returns.
        exchange->silent = true;
        reply->abort();
    });
}

LinkResult HttpLink::resultOf(const Exchange &exchange) const
{
    // An aborted reply is closed: there is nothing left to read from it.
    if (exchange.silent) {
        return TransportFailure { .kind = TransportFailure::Kind::BrokenAnswer,
            .error = QStringLiteral("no more of the answer came for %1 ms after its head")
                         .arg(m_limits.maxSilenceAfterHead.count()),
            .address = m_endpoint.toString() };
    }
    const ReplyVerdict verdict = exchange.reader->verdict();
    switch (verdict.kind()) {
    case ReplyVerdict::Kind::Answer:
        return readResponse(verdict.status(), exchange.reader->takeBody());
    case ReplyVerdict::Kind::TooLong:
        return TransportFailure { .kind = TransportFailure::Kind::Decoding, .error = verdict.errorText() };
    case ReplyVerdict::Kind::BrokenAnswer:
        return TransportFailure {
            .kind = TransportFailure::Kind::BrokenAnswer, .error = verdict.errorText(), .address = m_endpoint.toString()
        };
    case ReplyVerdict::Kind::UndecodableBody:
        return TransportFailure { .kind = TransportFailure::Kind::Decoding, .error = verdict.errorText() };
    case ReplyVerdict::Kind::NoAnswer:
        break;
    }
    return TransportFailure { .kind = TransportFailure::Kind::Send,
        .error = m_endpoint.toString() + QStringLiteral(": ") + verdict.errorText() };
}

} // namespace tessarine
