/*
 * Runs timers on a simulated clock that moves only inside advance. singleShot queues an action,
 * and advance keeps taking the earliest due one until none falls within the step.
 */
#include "tests/support/manualtimersource.h"

#include <algorithm>
#include <tuple>

namespace tessarine::testing {

void ManualTimerSource::singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> action)
{
    m_pending.push_back({ m_now + delay, m_nextOrder++, context, context != nullptr, std::move(action) });
}

void ManualTimerSource::advance(std::chrono::milliseconds by)
{
    const auto target = m_now + by;
    for (;;) {
        auto next = std::min_element(m_pending.begin(), m_pending.end(),
            [](const Pending &a, const Pending &b) { return std::tie(a.due, a.order) < std::tie(b.due, b.order); });
        if (next == m_pending.end() || next->due > target)
            break;
        // Taken out before it runs, because the action may call singleShot and reallocate the
        // vector.
        Pending fired = std::move(*next);
        m_pending.erase(next);
        // From 0, advance(100) runs an action that re-arms itself for 30 ms at 30, 60 and 90.
        m_now = fired.due;
        if (!fired.hasContext || fired.context)
            fired.action();
    }
    m_now = target;
}

int ManualTimerSource::pendingCount() const
{
    return static_cast<int>(std::count_if(m_pending.begin(), m_pending.end(),
        [](const Pending &pending) { return !pending.hasContext || pending.context; }));
}

} // namespace tessarine::testing
