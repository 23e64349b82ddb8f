#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>

class QNetworkReply;

namespace tessarine {

class BoundedReader;

// One picture on its way: the download (or the read from the disk cache), then the decoding on a worker thread.
// Every element that shows the same address while it travels listens to the same fetch, so a picture is fetched and
// decoded once.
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

    Phase phase() const { return m_phase; }
    qint64 bytesReceived() const { return m_bytesReceived; }
    // -1 while the answer states no length.
    qint64 bytesTotal() const { return m_bytesTotal; }
    const QImage &image() const { return m_image; }

    // Larger answers are refused instead of being held in memory.
    static constexpr qint64 maxPictureBytes = qint64 { 32 } * 1024 * 1024;

signals:
    void progressed();
    // The picture is ready or has failed; emitted once.
    void done();

private:
    void follow(QNetworkReply *reply);
    void downloaded();
    void decoded();
    // Tries the fallback once; fails the fetch when there is none left.
    void failed();
    void finish(Phase phase);

    // Left a child of its manager, which may go first at the end of a run.
    QPointer<QNetworkReply> m_reply;
    BoundedReader *m_reader = nullptr; // the reply's child
    Purpose m_purpose;
    std::function<QNetworkReply *()> m_fallback;
    QFutureWatcher<QImage> m_decoding;
    Phase m_phase = Phase::Loading;
    qint64 m_bytesReceived = 0;
    qint64 m_bytesTotal = -1;
    QImage m_image;
};

} // namespace tessarine
