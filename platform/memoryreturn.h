#pragma once

namespace tessarine {

// Large blocks (a long answer's body, its parsed list, a decoded picture) go back to the system when freed.
// glibc otherwise raises its threshold for such blocks after the first one is freed and keeps the later ones in
// its heap, so every return to a long list left tens of megabytes resident that nothing used. Call once at start,
// before any thread is made.
void returnLargeBlocksToTheSystem();

} // namespace tessarine
