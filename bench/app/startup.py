#!/usr/bin/env python3
"""Times process start to first frame for Tessarine's catalogue and for a bare Material window.

Runs the two alternately, so machine noise falls on both, and prints the medians and their ratio, pair by pair,
for Qt Quick's default backend and for its software renderer (what a machine without a usable GPU gets).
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


def first_frame_ms(program, backend):
    environment = dict(os.environ)
    environment.pop("QT_QUICK_BACKEND", None)
    if backend:
        environment["QT_QUICK_BACKEND"] = backend
    started = time.monotonic_ns()
    done = subprocess.run([program], capture_output=True, text=True, timeout=60, env=environment)
    for line in done.stderr.splitlines():
        if line.startswith("first-frame "):
            return (int(line.split()[1]) - started) / 1e6
    sys.exit(f"{program} showed no first frame (exit {done.returncode}):\n{done.stderr}")


# The ratio pair by pair's median each backend may reach at most.
goals = {"default backend": 1.2, "software renderer": 1.3}

for label, backend in (("default backend", ""), ("software renderer", "software")):
    samples = {name: [] for name in programs}
    for name, program in programs.items():  # one warm-up each: page cache, font cache
        first_frame_ms(program, backend)
    for _ in range(runs):
        for name, program in programs.items():
            samples[name].append(first_frame_ms(program, backend))
    ratios = [t / b for t, b in zip(samples["tessarine"], samples["bare window"])]
    print(f"{label}:")
    for name, values in samples.items():
        print(f"  {name:12s} median {statistics.median(values):7.1f} ms  (min {min(values):.1f}, max {max(values):.1f}, n={runs})")
    quartiles = statistics.quantiles(ratios, n=4) if len(ratios) > 1 else [ratios[0]] * 3
    ratio = statistics.median(ratios)
    print(f"  ratio tessarine / bare window, pair by pair: median {ratio:.2f} "
          f"(quartiles {quartiles[0]:.2f}-{quartiles[2]:.2f}, min {min(ratios):.2f}, max {max(ratios):.2f})"
          f"  goal <= {goals[label]}: {'met' if ratio <= goals[label] else 'NOT met'}")
