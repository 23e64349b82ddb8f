/*
 * Reads the process's memory figures from the kernel's status text, afresh at each call.
 */
#include "bench/common/processmemory.h"

#include <QFile>

namespace tessarine::bench {

namespace {

qint64 statusKib(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // From "VmHWM:  5120 kB" the name and the padding are dropped, and the text up to the next
        // space gives 5120.
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

qint64 peakRssKib()
{
    return statusKib("VmHWM:");
}

qint64 currentRssKib()
{
    return statusKib("VmRSS:");
}

qint64 fileBackedRssKib()
{
    return statusKib("RssFile:");
}

} // namespace tessarine::bench
