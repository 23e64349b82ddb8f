#pragma once

#include "service/responsereader.h"

#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace tessarine {

// The one link to the catalogue service: every client sends through it, so all catalogue traffic shares
// one access manager and its pool of persistent connections.
class HttpLink final : public QObject {
    Q_OBJECT

public:
    // `catalogueBase` is an https address ending with a slash; the endpoint is that plus "graphql".
    HttpLink(QNetworkAccessManager &network, const QUrl &catalogueBase, QObject *parent = nullptr);

    QUrl endpoint() const { return m_endpoint; }

    // Sends one operation as a POST and reads its answer. `done` runs once on this thread, unless
    // `context` is destroyed first. No time limit: a request the service never answers stays pending.
    void send(const QString &printedDocument, const QJsonObject &variables, QObject *context,
        std::function<void(const LinkResult &)> done);

    // {"operationName":null,"variables":{...},"query":"..."}, members in this order, compact, UTF-8.
    static QByteArray requestBody(const QString &printedDocument, const QJsonObject &variables);

    // Answers longer than this are refused rather than held in memory.
    static constexpr qint64 maxAnswerBytes = 64 * 1024 * 1024;

private:
    LinkResult resultOf(QNetworkReply &reply) const;

    QNetworkAccessManager &m_network;
    QUrl m_endpoint;
};

} // namespace tessarine
