#include "service/httplink.h"

#include "platform/replyverdict.h"
#include "service/jsontext.h"
#include "service/oneshotbody.h"
#include "service/servicelog.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace tessarine {
HttpLink::HttpLink(QNetworkAccessManager &network, const QUrl &catalogueBase, QObject *parent, qint64 maxAnswerBytes)
    : QObject(parent)
    , m_network(network)
    , m_endpoint(catalogueBase.resolved(QUrl(QStringLiteral("graphql"))))
    , m_maxAnswerBytes(maxAnswerBytes)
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
    auto tooLarge = std::make_shared<bool>(false);
    // A length announced beyond the cap is refused before the body comes.
    connect(reply, &QNetworkReply::downloadProgress, reply, [this, reply, tooLarge](qint64 received, qint64 total) {
        if ((received > m_maxAnswerBytes || total > m_maxAnswerBytes) && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    });
    QPointer<QObject> guard(context);
    connect(reply, &QNetworkReply::finished, reply, [this, reply, guard, tooLarge, done = std::move(done)] {
        reply->deleteLater();
        if (!guard)
            return;
        const LinkResult result = resultOf(*reply, *tooLarge);
        if (const auto *failure = std::get_if<TransportFailure>(&result))
            qCInfo(lcService).noquote() << excerptForLog(failure->text());
        done(result);
    });
}

LinkResult HttpLink::resultOf(QNetworkReply &reply, bool cutAtCap) const
{
    // An aborted reply is closed: there is nothing left to read from it.
    if (cutAtCap) {
        return TransportFailure { .kind = TransportFailure::Kind::Decoding,
            .error = QStringLiteral("the answer is longer than %1 bytes").arg(m_maxAnswerBytes) };
    }
    const ReplyVerdict verdict = ReplyVerdict::of(reply);
    switch (verdict.kind()) {
    case ReplyVerdict::Kind::Answer:
        return readResponse(verdict.status(), reply.readAll());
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
