#pragma once

#include "tests/support/httpstestserver.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QUrl>
#include <map>
#include <utility>

namespace tessarine::testing {

// An image CDN on loopback: every id under /cdn/ is a PNG (40 x 30 unless told otherwise; any size is cheap to make),
// fresh for an hour unless told otherwise, with an ETag (naming the id and its size) that a revalidation may answer
// with 304. Ids can be made to fail (404), to stall until released, or to be answered with given bytes, and every
// request is recorded.
class LoopbackPictureCdn final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int requestCount READ requestCount NOTIFY requestCountChanged)
    Q_PROPERTY(QUrl base READ base CONSTANT)

public:
    explicit LoopbackPictureCdn(QObject *parent = nullptr);

    // https://127.0.0.1:<port>/cdn/
    QUrl base() const;
    HttpsTestServer &server() { return m_server; }
    // The request targets in arrival order.
    QList<QByteArray> targets() const;
    int requestCount() const { return int(m_server.requests().size()); }

    static QByteArray png(QSize size);

    Q_INVOKABLE int requestsFor(const QString &id) const;
    Q_INVOKABLE void fail(const QString &id) { m_failing.insert(id.toUtf8()); }
    Q_INVOKABLE void stall(const QString &id) { m_stalling.insert(id.toUtf8()); }
    Q_INVOKABLE void setPictureSize(const QString &id, int width, int height);
    // Answers every stalled request with its picture.
    Q_INVOKABLE void releaseStalled();
    // An empty value sends no Cache-Control header.
    void setCacheControl(const QByteArray &cacheControl) { m_cacheControl = cacheControl; }
    // Without validators the answers carry no ETag and a revalidation can only be answered in full.
    void setValidators(bool validators) { m_validators = validators; }
    // `id` is answered with `bytes` of `contentType` (a picture in another format, or none at all).
    void setBody(const QString &id, const QByteArray &contentType, const QByteArray &bytes);

signals:
    void requestCountChanged();

private:
    HttpsTestServer::Reply answerFor(const HttpsTestServer::Request &request) const;
    QByteArray idOf(const QByteArray &target) const;
    // Every picture of one size is the same picture, encoded the first time its size is set or asked for: the
    // server answers on its user's thread, and a benchmark's frames must not pay for encoding per request.
    const QByteArray &encodedPicture(QSize size) const;

    HttpsTestServer m_server;
    QSet<QByteArray> m_failing;
    QSet<QByteArray> m_stalling;
    QList<QByteArray> m_stalledIds;
    QHash<QByteArray, QSize> m_sizes;
    QHash<QByteArray, std::pair<QByteArray, QByteArray>> m_bodies;
    bool m_validators = true;
    mutable std::map<std::pair<int, int>, QByteArray> m_encoded;
    QByteArray m_cacheControl = "public, max-age=3600";
};

} // namespace tessarine::testing
