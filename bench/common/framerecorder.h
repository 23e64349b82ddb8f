#pragma once

#include <QObject>
#include <vector>

namespace tessarine::bench {

class SteadyScroll;

// The times of the frames a steady scroll shows while recording is on, in milliseconds, each from the list's step
// to the frame that shows it; the frames in which the list did not move are not among them.
class FrameRecorder : public QObject {
    Q_OBJECT

public:
    explicit FrameRecorder(SteadyScroll &scroll);

    void start() { m_recording = true; }
    void stop() { m_recording = false; }
    const std::vector<double> &frameTimes() const { return m_frameTimes; }
    // The time below which `share` of the recorded ones fall; needs at least one.
    double percentile(double share) const;
    double longest() const;

private:
    std::vector<double> m_frameTimes;
    bool m_recording = false;
};

} // namespace tessarine::bench
