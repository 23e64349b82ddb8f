#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tessarine::store::bench {

// One timed run: does its work once and answers the milliseconds of the part it names, leaving set-up and
// clean-up outside the figure.
using TimedRun = std::function<double()>;

// The median of a figure and the lowest and highest value it took.
struct Spread {
    double median = 0;
    double lowest = 0;
    double highest = 0;
};

// Runs a program and its anchors one after the other, round after round (A B A B ...), so that whatever drifts on
// the machine meanwhile moves them alike. times[r][i] is run i's figure in round r; the warm-up rounds are left out.
struct Alternation {
    std::vector<std::vector<double>> times;

    static Alternation run(const std::vector<TimedRun> &runs, std::size_t rounds, std::size_t warmUps = 1);

    // Run i's own figure over the rounds.
    Spread of(std::size_t i) const;
    // The ratio of run i to run j, taken round by round, then summed up.
    Spread ratio(std::size_t i, std::size_t j) const;
};

Spread spreadOf(std::vector<double> values);
// "1.84 (1.71-2.02)": a median with its spread.
std::string describe(const Spread &spread, int decimals = 2);

} // namespace tessarine::store::bench
