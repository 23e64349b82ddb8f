#!/usr/bin/env python3
"""Runs the catalogue-scale benchmark several times, alternated run by run with the same tab over a catalogue of
a few names (what the tab itself costs: rows, cards, pictures), and prints, with the median and spread over the
runs, the growth of resident memory above idle as a multiple of the names answer's size (the anchor every run
carries with it): in all, and less the short catalogue's growth in the same round (what the names cost). Then the
time from the answer's last byte to the first frame with rows, and where the first showing's memory went: read from
files, and what stays once the tab is left. Fewer names and returns make the test command's
smallest case, which the goals' verdicts say nothing about.
Usage: catalogue_scale.py <bench_cataloguescale binary> [runs] [names] [returns]
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from alternation import alternate, require_measured, verdict  # noqa: E402

program = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
names = sys.argv[3] if len(sys.argv) > 3 else "250000"
return_count = sys.argv[4] if len(sys.argv) > 4 else "5"
samples = alternate({"long": [program, names, return_count], "short": [program, "20", return_count]}, runs)
returns = range(1, int(return_count) + 1)
# The short catalogue's answer rounds to 0.00 MiB.
measured = ["idle_mib", "shown_mib", "idle_file_mib", "shown_file_mib", "left_mib", "peak_mib",
            "first_rows_ms"] + [f"return{i}_mib" for i in returns]
require_measured(samples, {"long": ["names_mib"] + measured, "short": measured})
long, short = samples["long"], samples["short"]
print(f"{names} names against 20, {return_count} returns")


def spread(values, digits):
    return f"{statistics.median(values):.{digits}f} ({min(values):.{digits}f}..{max(values):.{digits}f})"


def above_idle(sample, key):
    return sample[key] - sample["idle_mib"]


def in_answers(key, less_short=False):
    return [(above_idle(l, key) - (above_idle(s, key) if less_short else 0)) / l["names_mib"]
            for l, s in zip(long, short)]


print(f"names answer {long[0]['names_mib']:.2f} MiB; idle {spread([s['idle_mib'] for s in long], 1)} MiB; n={runs}")
for label, case in [("the tab over 20 names", short), (f"the tab over {names} names", long)]:
    # What the first showing set up once (types, shaders, glyphs, the cache's answer) stays after leaving; the rows,
    # cards and pictures go with the tab.
    print(f"{label}, above idle: shown {spread([above_idle(s, 'shown_mib') for s in case], 1)} MiB, of it"
          f" {spread([s['shown_file_mib'] - s['idle_file_mib'] for s in case], 1)} read from files (libraries' code,"
          f" fonts); {spread([above_idle(s, 'left_mib') for s in case], 1)} MiB stays after leaving the tab")
print("resident above idle, in names answers: in all / less the short catalogue's")
for label, key in [("shown", "shown_mib")] + [(f"after return {i}", f"return{i}_mib") for i in returns]:
    print(f"  {label}: {spread(in_answers(key), 2)} / {spread(in_answers(key, True), 2)}"
          f"  ({spread([s[key] for s in long], 1)} MiB)")
keys = ["shown_mib"] + [f"return{i}_mib" for i in returns]
worst = [max(above_idle(l, k) for k in keys) / l["names_mib"] for l in long]
worst_names = [max(above_idle(l, k) - above_idle(s, k) for k in keys) / l["names_mib"] for l, s in zip(long, short)]
print(f"goal <= 4 names answers above idle, steady across returns: worst per run {spread(worst, 2)} in all,"
      f" {spread(worst_names, 2)} less the short catalogue's: {verdict(statistics.median(worst) <= 4)}")
first_rows = [s['first_rows_ms'] for s in long]
print(f"goal rows within 100 ms of the answer's last byte: {spread(first_rows, 1)} ms"
      f" (short catalogue {spread([s['first_rows_ms'] for s in short], 1)} ms): "
      f"{verdict(statistics.median(first_rows) <= 100)}")
print(f"peak resident {spread([s['peak_mib'] for s in long], 1)} MiB")
