#include "app/query/editscript.h"

#include <algorithm>

namespace tessarine {

std::optional<std::vector<EditStep>> shortestEditScript(const QStringList &from, const QStringList &to, int maxEdits)
{
    const auto n = int(from.size());
    const auto m = int(to.size());
    const int limit = std::min(n + m, std::max(maxEdits, 0));
    // furthest[offset + k]: how far along `from` the best path on diagonal k (x - y = k) has come.
    const int offset = limit + 1;
    std::vector<int> furthest(2 * std::size_t(limit) + 3, 0);
    // The diagonals each round started from, kept to walk the path back once it reaches the end.
    std::vector<std::vector<int>> rounds;
    const auto takesInsertion = [](const std::vector<int> &row, int base, int k, int d) {
        return k == -d || (k != d && row[base + k - 1] < row[base + k + 1]);
    };

    for (int d = 0; d <= limit; ++d) {
        // Round d reads diagonals -d-1 .. d+1 of the previous one.
        rounds.emplace_back(furthest.begin() + offset - d - 1, furthest.begin() + offset + d + 2);
        for (int k = -d; k <= d; k += 2) {
            int x = takesInsertion(furthest, offset, k, d) ? furthest[offset + k + 1] : furthest[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && from.at(x) == to.at(y)) {
                ++x;
                ++y;
            }
            furthest[offset + k] = x;
            if (x < n || y < m)
                continue;

            std::vector<EditStep> steps;
            for (int round = d; round >= 0; --round) {
                const std::vector<int> &row = rounds[std::size_t(round)];
                const int base = round + 1; // row[base + k] is diagonal k of that round's start
                const int diagonal = x - y;
                const bool inserted = takesInsertion(row, base, diagonal, round);
                const int previousX = round == 0 ? 0 : row[base + (inserted ? diagonal + 1 : diagonal - 1)];
                const int previousY = round == 0 ? 0 : previousX - (inserted ? diagonal + 1 : diagonal - 1);
                while (x > previousX && y > previousY) {
                    steps.push_back(EditStep::Keep);
                    --x;
                    --y;
                }
                if (round > 0)
                    steps.push_back(inserted ? EditStep::Insert : EditStep::Remove);
                x = previousX;
                y = previousY;
            }
            std::reverse(steps.begin(), steps.end());
            return steps;
        }
    }
    return std::nullopt;
}

} // namespace tessarine
