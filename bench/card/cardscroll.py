#!/usr/bin/env python3
"""Scrolls 1,000 movie cards and 1,000 plain rectangles of the same size, alternately, and compares them.

Both scroll by the same step at each tick of the same 60 Hz pace in the same window. Each run prints the p50, p95 and
max of its frames' times (from the list's step to the frame that shows it), the ticks of the pace its frames missed,
the frames it drew without a step, and the peak RSS after half the items; this prints the median of each over the
runs, the spread, and the ratio of the cards' p95 to the anchor's. Fewer items make the test command's smallest case,
which the goals' verdicts say nothing about.
Usage: cardscroll.py <bench_cardscroll binary> [runs] [items]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import statistics  # noqa: E402

from alternation import alternate, median_and_spread, ratio, require_measured, verdict  # noqa: E402

program = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
items = sys.argv[3] if len(sys.argv) > 3 else "1000"

samples = alternate({"cards": [program, "cards", items], "anchor": [program, "anchor", items]}, runs)
require_measured(samples, {variant: ["frames", "p50", "p95", "max", "rss_mib"] for variant in samples})
print(f"{items} items scrolled")
# Frame times in ms, the pace's counts whole, memory in MiB.
digits = {"p50": 2, "p95": 2, "max": 2, "ticks_missed": 0, "frames_without_step": 0, "rss_mib": 1}
for variant, values in samples.items():
    print(f"{variant:7s} " + "  ".join(median_and_spread(values, key, places) for key, places in digits.items())
          + f"  n={runs}")
print(f"frame time p95 ratio cards / anchor: {ratio(samples['cards'], samples['anchor'], 'p95')}")
cards = samples["cards"]
p95_ratio = statistics.median(c["p95"] / a["p95"] for c, a in zip(cards, samples["anchor"]))
p95 = statistics.median(c["p95"] for c in cards)
longest = statistics.median(c["max"] for c in cards)
rss_mb = statistics.median(c["rss_mib"] for c in cards) * 1.048576
print(f"goal p95 <= 1.2x the anchor's: {p95_ratio:.2f}x, {verdict(p95_ratio <= 1.2)}; "
      f"goal p95 <= 16.7 ms: {p95:.2f} ms, {verdict(p95 <= 16.7)}; "
      f"goal no frame over 50 ms: longest {longest:.1f} ms, {verdict(longest <= 50)}; "
      f"goal <= 150 MB after 500 cards: {rss_mb:.1f} MB after {int(items) // 2} cards, {verdict(rss_mb <= 150)}")
