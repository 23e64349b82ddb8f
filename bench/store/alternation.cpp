/*
 * Times several runs in turn and sums their figures up as median, lowest and highest. run() fills
 * the table of rounds, of() and ratio() each draw one series from it, and spreadOf() reduces that
 * series.
 */
#include "alternation.h"

#include <algorithm>
#include <cstdio>

namespace tessarine::store::bench {

Alternation Alternation::run(const std::vector<TimedRun> &runs, std::size_t rounds, std::size_t warmUps)
{
    Alternation alternation;
    for (std::size_t round = 0; round < warmUps + rounds; ++round) {
        std::vector<double> times;
        times.reserve(runs.size());
        for (const TimedRun &timed : runs)
            times.push_back(timed());
        // Warm-up rounds do the full work, but their times are dropped.
        if (round >= warmUps)
            alternation.times.push_back(std::move(times));
    }
    return alternation;
}

Spread Alternation::of(std::size_t i) const
{
    std::vector<double> values;
    for (const auto &round : times)
        values.push_back(round[i]);
    return spreadOf(std::move(values));
}

// Dividing within a round comes first: rounds {2, 1} and {6, 2} give ratios 2 and 3, median 2.5,
// while the medians' own ratio would be 4 / 1.5.
Spread Alternation::ratio(std::size_t i, std::size_t j) const
{
    std::vector<double> values;
    for (const auto &round : times)
        values.push_back(round[i] / round[j]);
    return spreadOf(std::move(values));
}

Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An even count averages the middle two.
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return { median, values.front(), values.back() };
}

std::string describe(const Spread &spread, int decimals)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, spread.median, decimals, spread.lowest, decimals,
        spread.highest);
    return text;
}

} // namespace tessarine::store::bench
