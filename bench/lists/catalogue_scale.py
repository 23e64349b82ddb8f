#!/usr/bin/env python3
"""Runs the catalogue-scale benchmark several times and prints, with the median and spread over the runs, the
growth of resident memory above idle as a multiple of the names answer's size (the anchor every run carries
with it), on first showing the tab and at the last of its returns, and the time from the answer's last byte to
the first frame with rows.
Usage: catalogue_scale.py <bench_cataloguescale binary> [runs]
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from alternation import figures  # noqa: E402

program = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
samples = [figures([program]) for _ in range(runs)]
returns = sorted(int(key[len("return"):-len("_mib")]) for key in samples[0] if key.startswith("return"))


def spread(values, digits):
    return f"{statistics.median(values):.{digits}f} ({min(values):.{digits}f}..{max(values):.{digits}f})"


def above_idle(sample, key):
    return (sample[key] - sample["idle_mib"]) / sample["names_mib"]


print(f"names answer {samples[0]['names_mib']:.2f} MiB; idle {spread([s['idle_mib'] for s in samples], 1)} MiB; n={runs}")
print(f"resident above idle, in names answers: shown {spread([above_idle(s, 'shown_mib') for s in samples], 2)}")
for index in returns:
    key = f"return{index}_mib"
    print(f"  after return {index}: {spread([above_idle(s, key) for s in samples], 2)}"
          f"  ({spread([s[key] for s in samples], 1)} MiB)")
worst = [max(above_idle(s, f"return{i}_mib") for i in returns) for s in samples]
print(f"goal <= 4 names answers above idle, steady across returns: worst return per run {spread(worst, 2)}")
print(f"goal rows within 100 ms of the answer's last byte: {spread([s['first_rows_ms'] for s in samples], 1)} ms")
print(f"peak resident {spread([s['peak_mib'] for s in samples], 1)} MiB")
