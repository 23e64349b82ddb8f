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
        queue_.emplace_back(std::move(work), std::move(done));
    }

    std::size_t pending() const { return queue_.size(); }

    void runNext()
    {
        auto [work, done] = std::move(queue_.front());
        queue_.pop_front();
        work();
        done();
    }

    // As a pool of worker threads may: the work queued last finishes first.
    void runNewest()
    {
        auto [work, done] = std::move(queue_.back());
        queue_.pop_back();
        work();
        done();
    }

    void runAll()
    {
        while (!queue_.empty())
            runNext();
    }

private:
    std::deque<std::pair<std::function<void()>, std::function<void()>>> queue_;
};

} // namespace tessarine::store::testing
