#include "store/sequencer.h"

namespace tessarine::store {

void Sequencer::add(Step step)
{
    steps_.push_back(std::move(step));
    pump();
}

void Sequencer::pump()
{
    if (pumping_)
        return;
    pumping_ = true;
    while (!busy_ && !steps_.empty()) {
        Step step = std::move(steps_.front());
        steps_.pop_front();
        busy_ = true;
        step([this] {
            busy_ = false;
            pump();
        });
    }
    pumping_ = false;
}

} // namespace tessarine::store
