#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace tessarine::store {

// How the store gets its file work done without holding up the caller's (user-interface) thread.
//
// The store splits every file operation in two: `work`, which touches only the box's files and data handed to it,
// and `done`, which brings the result back into the box's index and calls the caller's completion. A runner may run
// `work` on another thread, but must then call `done` on the thread that called run(). Each box hands its runner one
// piece of work at a time (its sequencer waits for `done` before the next), so runs of one box never overlap and
// their completions come back in call order.
//
// InlineFileWorkRunner does both at once, which suits tests and callers content to wait for the few small writes
// of a box; a Qt caller can run `work` on a thread pool and post `done` back to its event loop.
class FileWorkRunner {
public:
    virtual ~FileWorkRunner() = default;
    virtual void run(std::function<void()> work, std::function<void()> done) = 0;
};

// Runs `work` through `runner` and hands what it returns to `done`.
template <typename Work, typename Done> void runFileWork(FileWorkRunner &runner, Work work, Done done)
{
    using Outcome = decltype(work());
    auto outcome = std::make_shared<std::optional<Outcome>>();
    runner.run([outcome, work = std::move(work)]() mutable { outcome->emplace(work()); },
        [outcome, done = std::move(done)]() mutable { done(std::move(**outcome)); });
}

} // namespace tessarine::store
