#pragma once

#include <chrono>

namespace tessarine {

// How long a second launch waits for the running copy to take its hand-over. A copy still loading its views answers
// once they are loaded, which takes seconds on a busy machine.
inline constexpr std::chrono::milliseconds handOverDeadline { 30'000 };

} // namespace tessarine
