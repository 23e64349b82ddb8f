#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <vector>

class QQuickWindow;

namespace tessarine::bench {

// The intervals between the frames a window shows while recording is on, in milliseconds.
class FrameRecorder : public QObject {
    Q_OBJECT

public:
    explicit FrameRecorder(QQuickWindow &window);

    void start();
    void stop() { m_recording = false; }
    const std::vector<double> &intervals() const { return m_intervals; }
    // The interval below which `share` of the recorded ones fall; needs at least one.
    double percentile(double share) const;
    double longest() const;

private:
    QElapsedTimer m_clock;
    std::vector<double> m_intervals;
    qint64 m_last = -1;
    bool m_recording = false;
};

} // namespace tessarine::bench
