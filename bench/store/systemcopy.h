#pragma once

#include <string>

namespace tessarine::store::bench {

// The system's own ways of doing what the store does, as anchors. Each answers the milliseconds it took.

// Copies `from` to `to` as the system's copy command does: `cp` on POSIX, CopyFileW() on Windows.
double timeSystemCopy(const std::string &from, const std::string &to);
// What compaction promises on top of a copy: the copy forced to the device, renamed over `renamedTo`, and the
// rename itself made durable (fsync of the folder on POSIX, MoveFileExW() with write-through on Windows).
double timeDurableSystemCopy(const std::string &from, const std::string &to, const std::string &renamedTo);

#ifndef _WIN32
// `cat` of a file to /dev/null: reading the bytes in a process of its own, start-up included.
double timeCat(const std::string &path);
#endif

} // namespace tessarine::store::bench
