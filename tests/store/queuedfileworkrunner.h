#pragma once

#include "store/fileworkrunner.h"

#include <cstddef>
#include <deque>
#include <utility>

namespace tessarine::store::testing {

// Holds file work until the test lets it run, as a runner with a worker thread would hold it until the work is done:
// tests can look at the store while its writes are still under way.
class QueuedFileWorkRunner final : public FileWorkRunner {
public:
    void run(std::function<void()> work, std::function<void()> done) override
    {
        m_queue.emplace_back(std::move(work), std::move(done));
    }

    std::size_t pending() const { return m_queue.size(); }

    void runNext()
    {
        auto [work, done] = std::move(m_queue.front());
        m_queue.pop_front();
        work();
        done();
    }

    // As a pool of worker threads may: the work queued last finishes first.
    void runNewest()
    {
        auto [work, done] = std::move(m_queue.back());
        m_queue.pop_back();
        work();
        done();
    }

    void runAll()
    {
        while (!m_queue.empty())
            runNext();
    }

private:
    std::deque<std::pair<std::function<void()>, std::function<void()>>> m_queue;
};

} // namespace tessarine::store::testing
