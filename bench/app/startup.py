#!/usr/bin/env python3
"""Times process start to first frame for Tessarine's catalogue and for a bare Material window.

Runs the two alternately, so machine noise falls on both, and prints the medians and their ratio.
Usage: startup.py <release build dir> [runs]
"""
import os
import statistics
import subprocess
import sys
import time

build = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
programs = {
    "tessarine": os.path.join(build, "app", "bench_startup_tessarine"),
    "bare window": os.path.join(build, "bench", "app", "bench_startup_bare"),
}


def first_frame_ms(program):
    started = time.monotonic_ns()
    done = subprocess.run([program], capture_output=True, text=True, timeout=60)
    for line in done.stderr.splitlines():
        if line.startswith("first-frame "):
            return (int(line.split()[1]) - started) / 1e6
    sys.exit(f"{program} showed no first frame (exit {done.returncode}):\n{done.stderr}")


samples = {name: [] for name in programs}
for name, program in programs.items():  # one warm-up each: page cache, font cache
    first_frame_ms(program)
for _ in range(runs):
    for name, program in programs.items():
        samples[name].append(first_frame_ms(program))

medians = {name: statistics.median(values) for name, values in samples.items()}
for name, median in medians.items():
    print(f"{name:12s} median {median:7.1f} ms  (min {min(samples[name]):.1f}, max {max(samples[name]):.1f}, n={runs})")
print(f"ratio tessarine / bare window: {medians['tessarine'] / medians['bare window']:.2f}")
