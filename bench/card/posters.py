#!/usr/bin/env python3
"""Three movie cards and an open details overlay with large posters (4000 x 4000) and with small ones (400 x 400),
alternately, each run a process of its own; prints the resident memory and its peak for each, and the median over
rounds of each round's difference, large minus small, with its spread, beside the goal of at most 40 MB more.

Usage: posters.py <bench_posters binary> [runs]
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from alternation import alternate, difference, median_and_spread, require_measured, verdict  # noqa: E402

program = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5

samples = alternate({"large": [program, "4000"], "small": [program, "400"]}, runs)
require_measured(samples, {variant: ["pictures", "rss_mib", "peak_mib"] for variant in samples})
for variant, values in samples.items():
    print(f"{variant:6s} " + "  ".join(median_and_spread(values, key, 1) for key in ("rss_mib", "peak_mib"))
          + f"  n={runs}")
for key in ("rss_mib", "peak_mib"):
    print(f"{key} large - small: {difference(samples['large'], samples['small'], key)} MiB")
for key, what in (("rss_mib", "resident"), ("peak_mib", "peak")):
    extra_mb = statistics.median(l[key] - s[key] for l, s in zip(samples["large"], samples["small"])) * 1.048576
    print(f"goal large posters cost <= 40 MB more than small ones, {what}: {extra_mb:.1f} MB, {verdict(extra_mb <= 40)}")
