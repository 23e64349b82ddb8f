#pragma once

#include <QtGlobal>

namespace tessarine::bench {

// The most resident memory this process has held so far, in KiB (VmHWM); -1 where the kernel does not say.
qint64 peakRssKib();
// The resident memory this process holds now, in KiB (VmRSS); -1 where the kernel does not say.
qint64 currentRssKib();
// Of that, the pages read from files (libraries' code, fonts), which other processes may share; -1 likewise.
qint64 fileBackedRssKib();

} // namespace tessarine::bench
