/*
 * Builds the fixed placeholder rows, numbered from zero: "movie 0" to "movie 4".
 */
#include "app/shell/searchbarappstate.h"

namespace tessarine {

QStringList SearchBarAppState::suggestions()
{
    constexpr int rowCount = 5;
    QStringList rows;
    for (int i = 0; i < rowCount; ++i)
        rows << QStringLiteral("movie %1").arg(i);
    return rows;
}

} // namespace tessarine
