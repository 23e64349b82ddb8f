#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QPointer>

class QNetworkReply;

namespace tessarine {

class BoundedReader;

// One picture on its way: the download, then the decoding on a worker thread. Every element that shows
// the same address while it travels listens to the same fetch, so a picture is fetched and decoded once.
class PictureFetch final : public QObject {
    Q_OBJECT

public:
    enum class Phase { Loading, Ready, Failed };

    // Ends `reply` when it is done with it.
    explicit PictureFetch(QNetworkReply *reply, QObject *parent = nullptr);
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
    void downloaded();
    void decoded();
    void finish(Phase phase);

    // Left a child of its manager, which may go first at the end of a run.
    QPointer<QNetworkReply> m_reply;
    BoundedReader *m_reader; // the reply's child
    QFutureWatcher<QImage> m_decoding;
    Phase m_phase = Phase::Loading;
    qint64 m_bytesReceived = 0;
    qint64 m_bytesTotal = -1;
    QImage m_image;
};

} // namespace tessarine
