#pragma once

#include "store/fileworkrunner.h"

namespace tessarine::store {

// Runs file work at once on the calling thread.
class InlineFileWorkRunner final : public FileWorkRunner {
public:
    void run(std::function<void()> work, std::function<void()> done) override
    {
        work();
        done();
    }
};

} // namespace tessarine::store
