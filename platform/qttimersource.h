/*
 * Implements the timer interface with Qt's timers, so waits take real time.
 */
#pragma once

#include "platform/timersource.h"

namespace tessarine {

class QtTimerSource final : public TimerSource {
public:
    void singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> action) override;
};

} // namespace tessarine
