/*
 * Measures the gaps between a window's swapped frames on a monotonic clock and answers statistics
 * over them.
 */
#include "bench/common/framerecorder.h"

#include <QQuickWindow>
#include <algorithm>

namespace tessarine::bench {

FrameRecorder::FrameRecorder(QQuickWindow &window)
    : QObject(&window)
{
    m_clock.start();
    connect(&window, &QQuickWindow::frameSwapped, this, [this] {
        if (!m_recording)
            return;
        const qint64 now = m_clock.nsecsElapsed();
        if (m_last >= 0)
            m_intervals.push_back(double(now - m_last) / 1e6);
        m_last = now;
    });
}

void FrameRecorder::start()
{
    m_recording = true;
    // Intervals already recorded stay; only the gap since the last recorded frame is not counted.
    m_last = -1;
}

double FrameRecorder::percentile(double share) const
{
    std::vector<double> sorted = m_intervals;
    std::sort(sorted.begin(), sorted.end());
    // With 20 intervals, a share of 0.95 picks index 19; the cap keeps a share of 1 inside the
    // list.
    return sorted.at(std::min(sorted.size() - 1, size_t(share * double(sorted.size()))));
}

double FrameRecorder::longest() const
{
    // Needs at least one interval, since the end iterator must not be dereferenced.
    return *std::max_element(m_intervals.begin(), m_intervals.end());
}

} // namespace tessarine::bench
