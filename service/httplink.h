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
    // The largest answer the catalogue sends is the list of all names: some 60 bytes a title, so 16 MiB
    // holds a catalogue of over 250,000 titles. Reading an answer costs a few times its size again, so
    // a cap far above that only lets a peer take memory.
    static constexpr qint64 defaultMaxAnswerBytes = 16 * 1024 * 1024;

    // `catalogueBase` is an https address ending with a slash; the endpoint is that plus "graphql". Answers
    // longer than `maxAnswerBytes` are refused rather than held in memory.
    HttpLink(QNetworkAccessManager &network, const QUrl &catalogueBase, QObject *parent = nullptr,
        qint64 maxAnswerBytes = defaultMaxAnswerBytes);

    QUrl endpoint() const { return m_endpoint; }

    // Sends one operation as a POST and reads its answer. `done` runs once on this thread, unless
    // `context` is destroyed first. No time limit: a request the service never answers stays pending.
    void send(const QString &printedDocument, const QJsonObject &variables, QObject *context,
        std::function<void(const LinkResult &)> done);

    // {"operationName":null,"variables":{...},"query":"..."}, members in this order, compact, UTF-8.
    static QByteArray requestBody(const QString &printedDocument, const QJsonObject &variables);

private:
    LinkResult resultOf(QNetworkReply &reply, bool cutAtCap) const;

    QNetworkAccessManager &m_network;
    QUrl m_endpoint;
    qint64 m_maxAnswerBytes;
};

} // namespace tessarine
