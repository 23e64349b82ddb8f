#pragma once

#include <deque>
#include <functional>

namespace tessarine::store {

// Serves a box's operations one at a time, in the order they were asked for. A step may finish later (its file work
// runs elsewhere): the next step starts only once it calls `finished`. Steps added while one runs wait their turn;
// steps that finish at once run in a loop rather than nest, so long queues do not grow the stack.
class Sequencer {
public:
    using Step = std::function<void(std::function<void()> finished)>;

    void add(Step step);

private:
    void pump();

    std::deque<Step> m_steps;
    bool m_busy = false;
    bool m_pumping = false;
};

} // namespace tessarine::store
