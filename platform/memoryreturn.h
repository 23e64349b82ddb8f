#pragma once

namespace tessarine {

// Large blocks (a long answer's body, its parsed list, a decoded picture) go back to the system when freed.
// glibc otherwise raises its threshold for such blocks after the first one is freed and keeps the later ones in
// its heap, so every return to a long list left tens of megabytes resident that nothing used. Call once at start,
// before any thread is made.
void returnLargeBlocksToTheSystem();

// Hands the free pages inside the C library's heaps back to the system. A long answer comes in thousands of small
// pieces (the network thread's reads, the reply's buffer, the parse's steps); freed, they stay resident, and the
// blocks allocated after them pin their pages, so each long answer left a few megabytes more that nothing used.
// Costs a walk over the heaps (about a millisecond): call it after an answer that large, not after every one.
void returnFreedMemoryToTheSystem();

} // namespace tessarine
