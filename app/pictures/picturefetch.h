#pragma once

#include "app/pictures/decodetarget.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QNetworkReply;

namespace tessarine {

class BoundedReader;

// One picture on its way: the download (or the read from the disk cache), then the decoding on a worker thread, once
// for each size it is wanted at (DecodeTarget), so no view holds more pixels than it shows. Every element that shows
// the same address while it travels listens to the same fetch, so a picture is fetched once and decoded once a size.
class PictureFetch final : public QObject {
    Q_OBJECT

public:
    // Unchanged: a revalidation whose answer is the copy already in the disk cache.
    enum class Phase { Loading, Ready, Unchanged, Failed };
    // Show: the picture is wanted whatever its source. Revalidate: only a picture that differs from the one in
    // the disk cache is wanted, so an answer served from the cache (a 304, or an entry still fresh) is not decoded.
    enum class Purpose { Show, Revalidate };

    // Ends `reply` when it is done with it. When `reply` gives no picture, `fallback` (if any) makes the one further
    // reply that is tried before the fetch fails.
    explicit PictureFetch(QNetworkReply *reply, Purpose purpose = Purpose::Show,
        std::function<QNetworkReply *()> fallback = {}, QObject *parent = nullptr);
    ~PictureFetch() override;

    // Asks for the picture decoded for `target` as well; done() then waits for it. Only before done().
    void want(const DecodeTarget &target);

    Phase phase() const { return m_phase; }
    qint64 bytesReceived() const { return m_bytesReceived; }
    // -1 while the answer states no length.
    qint64 bytesTotal() const { return m_bytesTotal; }
    // Once Ready: the picture's own size, whatever it is decoded to.
    QSize naturalSize() const { return m_naturalSize; }
    // Once Ready: the picture decoded for a wanted `target`, or a null image where it could not be decoded at that
    // size (a whole decode over the reader's allocation limit).
    QImage image(const DecodeTarget &target) const { return m_images.value(target); }

    // Larger answers are refused instead of being held in memory.
    static constexpr qint64 maxPictureBytes = qint64 { 32 } * 1024 * 1024;

signals:
    void progressed();
    // The picture is ready, decoded for every wanted target, or has failed; emitted once.
    void done();

private:
    struct Decoded {
        QSize naturalSize; // empty when the bytes are no picture
        QHash<DecodeTarget, QImage> images;
    };
    static Decoded decode(const QByteArray &bytes, const QList<DecodeTarget> &targets);

    void follow(QNetworkReply *reply);
    void downloaded();
    // Decodes the bytes for the wanted targets not decoded yet, or ends the fetch when there are none.
    void decodeRest();
    void decoded();
    // Tries the fallback once; fails the fetch when there is none left.
    void failed();
    void finish(Phase phase);

    // Left a child of its manager, which may go first at the end of a run.
    QPointer<QNetworkReply> m_reply;
    BoundedReader *m_reader = nullptr; // the reply's child
    Purpose m_purpose;
    std::function<QNetworkReply *()> m_fallback;
    QFutureWatcher<Decoded> m_decoding;
    Phase m_phase = Phase::Loading;
    qint64 m_bytesReceived = 0;
    qint64 m_bytesTotal = -1;
    // The picture as it came, kept until every wanted target is decoded.
    QByteArray m_bytes;
    bool m_downloaded = false;
    // Whether a decoding runs whose result has not been taken yet.
    bool m_decodingNow = false;
    QList<DecodeTarget> m_wanted;
    QSize m_naturalSize;
    QHash<DecodeTarget, QImage> m_images;
};

} // namespace tessarine
