#pragma once

#include <chrono>
#include <functional>

class QObject;

namespace tessarine {

// Every wait of the program goes through here, so tests can let time pass without sleeping.
class TimerSource {
public:
    virtual ~TimerSource() = default;
    // Runs `action` once after `delay` on the UI thread, unless `context` is destroyed first.
    virtual void singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> action) = 0;
};

} // namespace tessarine
