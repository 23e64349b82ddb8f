#include "service/httplink.h"

#include "service/jsontext.h"
#include "service/servicelog.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace tessarine {
namespace {

// Qt turns an HTTP error status into a reply error; such a reply still carries a whole answer.
bool comesFromStatus(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || error == QNetworkReply::ProtocolInvalidOperationError
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

} // namespace

HttpLink::HttpLink(QNetworkAccessManager &network, const QUrl &catalogueBase, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_endpoint(catalogueBase.resolved(QUrl(QStringLiteral("graphql"))))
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

    QNetworkReply *reply = m_network.post(request, requestBody(printedDocument, variables));
    reply->setParent(this); // a link that goes away takes its unfinished requests with it
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge](qint64 received, qint64) {
        if (received > maxAnswerBytes && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    });
    QPointer<QObject> guard(context);
    connect(reply, &QNetworkReply::finished, reply, [this, reply, guard, tooLarge, done = std::move(done)] {
        reply->deleteLater();
        if (!guard)
            return;
        // The body is taken before the status is looked at.
        const QByteArray body = reply->readAll();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QNetworkReply::NetworkError error = reply->error();
        LinkResult result;
        if (*tooLarge) {
            result = TransportFailure { .kind = TransportFailure::Kind::Decoding,
                .error = QStringLiteral("the answer is longer than %1 bytes").arg(maxAnswerBytes) };
        } else if (status.isValid() && (error == QNetworkReply::NoError || comesFromStatus(error))) {
            result = readResponse(status.toInt(), body);
        } else if (status.isValid()) {
            result = TransportFailure { .kind = TransportFailure::Kind::BrokenAnswer,
                .error = reply->errorString(),
                .address = m_endpoint.toString() };
        } else {
            result = TransportFailure { .kind = TransportFailure::Kind::Send,
                .error = m_endpoint.toString() + QStringLiteral(": ") + reply->errorString() };
        }
        if (const auto *failure = std::get_if<TransportFailure>(&result))
            qCInfo(lcService).noquote() << failure->text();
        done(result);
    });
}

} // namespace tessarine
