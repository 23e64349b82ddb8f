/*
 * Queues steps and starts each once the one before it has reported that it finished.
 */
#include "store/sequencer.h"

namespace tessarine::store {

void Sequencer::add(Step step)
{
    m_steps.push_back(std::move(step));
    pump();
}

void Sequencer::pump()
{
    // A step that finishes at once comes back here; the loop already running takes the next.
    if (m_pumping)
        return;
    m_pumping = true;
    while (!m_busy && !m_steps.empty()) {
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        m_busy = true;
        step([this] {
            m_busy = false;
            pump();
        });
    }
    m_pumping = false;
}

} // namespace tessarine::store
