/*
 * Turns a scrolling benchmark's command line into a variant and a count, or prints the usage and
 * gives nothing.
 */
#include "bench/common/scrollarguments.h"

#include <QFileInfo>
#include <cstdio>

namespace tessarine::bench {

std::optional<ScrollArguments> readScrollArguments(const QStringList &arguments, const QStringList &variants,
    const QString &countName, int defaultCount, int minimumCount)
{
    ScrollArguments read { arguments.value(1), defaultCount };
    // Stays true when no count is given, so the default is held only to the minimum.
    bool countRead = true;
    if (arguments.size() > 2)
        read.count = arguments.at(2).toInt(&countRead);
    // Text that is not a number is refused through countRead, since toInt() gives 0 for it and a
    // minimum of 0 would let that pass.
    if (variants.contains(read.variant) && countRead && read.count >= minimumCount)
        return read;
    std::fprintf(stderr, "usage: %s %s [%s, at least %d]\n", qPrintable(QFileInfo(arguments.value(0)).fileName()),
        qPrintable(variants.join(QLatin1Char('|'))), qPrintable(countName), minimumCount);
    return std::nullopt;
}

} // namespace tessarine::bench
