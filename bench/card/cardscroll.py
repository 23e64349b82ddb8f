#!/usr/bin/env python3
"""Scrolls 1,000 movie cards and 1,000 plain rectangles of the same size, alternately, and compares them.

Each run prints its frame intervals' p50, p95 and max and the peak RSS after 500 items; this prints the
median of each over the runs, the spread, and the ratio of the cards' p95 to the anchor's.
Usage: cardscroll.py <bench_cardscroll binary> [runs]
"""
import statistics
import subprocess
import sys

program = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3


def run(variant):
    done = subprocess.run([program, variant], capture_output=True, text=True, timeout=600)
    for line in done.stdout.splitlines():
        if line.startswith("frames "):
            fields = line.split()
            return {fields[i]: float(fields[i + 1]) for i in range(0, len(fields), 2)}
    sys.exit(f"{variant} gave no figures (exit {done.returncode}):\n{done.stderr[-2000:]}")


samples = {"cards": [], "anchor": []}
for _ in range(runs):
    for variant in samples:
        samples[variant].append(run(variant))

for variant, values in samples.items():
    parts = []
    for key in ("p50", "p95", "max", "rss_mib"):
        column = [v[key] for v in values]
        parts.append(f"{key} {statistics.median(column):7.2f} ({min(column):.2f}..{max(column):.2f})")
    print(f"{variant:7s} " + "  ".join(parts) + f"  n={runs}")
ratios = [c["p95"] / a["p95"] for c, a in zip(samples["cards"], samples["anchor"])]
print(f"p95 ratio cards / anchor: median {statistics.median(ratios):.2f} ({min(ratios):.2f}..{max(ratios):.2f})")
