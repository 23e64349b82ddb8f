/*
 * Keeps the step-to-frame times a SteadyScroll emits while recording is on, and reads percentiles
 * from a sorted copy.
 */
#include "bench/common/framerecorder.h"

#include "bench/common/steadyscroll.h"

#include <algorithm>

namespace tessarine::bench {

FrameRecorder::FrameRecorder(SteadyScroll &scroll)
{
    connect(&scroll, &SteadyScroll::stepShown, this, [this](double milliseconds) {
        if (m_recording)
            m_frameTimes.push_back(milliseconds);
    });
}

double FrameRecorder::percentile(double share) const
{
    std::vector<double> sorted = m_frameTimes;
    std::sort(sorted.begin(), sorted.end());
    // With 200 times, a share of 0.5 reads index 100; the cap keeps a share of 1 on the last.
    return sorted.at(std::min(sorted.size() - 1, size_t(share * double(sorted.size()))));
}

// Needs at least one recorded time: an empty range has no element to read.
double FrameRecorder::longest() const
{
    return *std::max_element(m_frameTimes.begin(), m_frameTimes.end());
}

} // namespace tessarine::bench
