#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tessarine::bench {

// A scrolling benchmark's run: which of its variants, and how many items it scrolls.
struct ScrollArguments {
    QString variant;
    int count = 0;
};

// Reads `program variant [count]`, the count `defaultCount` when not given. Prints the usage, naming the count
// `countName`, and gives nothing when the variant is none of `variants` or the count is below `minimumCount`.
std::optional<ScrollArguments> readScrollArguments(const QStringList &arguments, const QStringList &variants,
    const QString &countName, int defaultCount, int minimumCount);

} // namespace tessarine::bench
