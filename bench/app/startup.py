#!/usr/bin/env python3
"""Times process start to first frame for Tessarine's catalogue and for a bare Material window.

Runs the two alternately, so machine noise falls on both, and prints the medians and their ratio, pair by pair,
for Qt Quick's default backend and for its software renderer (what a machine without a usable GPU gets), for two
builds: the one the README's run command makes (the stand-in's CA trusted as an extra root) and one as a build for
real services has it (no extra root; the stand-in's CA placed in a private copy of the system's certificate store,
mounted over it in a mount namespace of the run's own; the bare window runs in such a namespace too then). For
Tessarine it also prints the start-up's timeline: the median moment of each step it marks, from process start.
Usage: startup.py <release build dir> [runs]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
standin_ca = os.path.join(os.path.dirname(__file__), "..", "..", "standin", "tls", "ca.pem")
system_store = "/etc/ssl/certs"
bare = os.path.join(build, "bench", "app", "bench_startup_bare")
timeline_prefix = "tessarine.app.timeline: "


def private_store_with_standin_ca(folder):
    """A copy of the system's store, its links kept, with the stand-in's CA added as update-ca-certificates would."""
    store = os.path.join(folder, "certs")
    shutil.copytree(system_store, store, symlinks=True)
    shutil.copy(standin_ca, os.path.join(store, "tessarine-standin-ca.pem"))
    subject_hash = subprocess.run(["openssl", "x509", "-hash", "-noout", "-in", standin_ca], check=True,
                                  capture_output=True, text=True).stdout.strip()
    os.symlink("tessarine-standin-ca.pem", os.path.join(store, subject_hash + ".0"))
    with open(os.path.join(store, "ca-certificates.crt"), "a") as bundle, open(standin_ca) as ca:
        bundle.write(ca.read())
    return store


def in_store(store, program):
    return ["unshare", "--mount", "sh", "-c", 'mount --bind "$1" /etc/ssl/certs && shift && exec "$@"', "sh", store,
            program]


def run(command, backend, timeline):
    """Milliseconds from process start to the first frame, and the timeline's steps in milliseconds."""
    environment = dict(os.environ)
    environment.pop("QT_QUICK_BACKEND", None)
    environment.pop("QT_LOGGING_RULES", None)
    if backend:
        environment["QT_QUICK_BACKEND"] = backend
    if timeline:
        environment["QT_LOGGING_RULES"] = "tessarine.app.timeline.debug=true"
    started = time.monotonic_ns()
    done = subprocess.run(command, capture_output=True, text=True, timeout=60, env=environment)
    steps = {}
    frame = None
    for line in done.stderr.splitlines():
        if line.startswith("first-frame "):
            frame = (int(line.split()[1]) - started) / 1e6
        elif line.startswith(timeline_prefix):
            step, stamp = line[len(timeline_prefix):].split()
            steps.setdefault(step, (int(stamp) - started) / 1e6)
    if frame is None:
        sys.exit(f"{command[-1]} showed no first frame (exit {done.returncode}):\n{done.stderr}")
    steps["catalogue-frame"] = frame
    return frame, steps


# The ratio pair by pair's median each backend may reach at most.
goals = {"default backend": 1.2, "software renderer": 1.3}


def measure(label, tessarine, anchor, backend, goal):
    """Alternates `tessarine` and `anchor` run by run and prints their medians, the ratio and the timeline."""
    for command in (tessarine, anchor):  # one warm-up each: page cache, font cache
        run(command, backend, False)
    samples = {"tessarine": [], "bare window": []}
    timelines = []
    for _ in range(runs):
        frame, steps = run(tessarine, backend, True)
        samples["tessarine"].append(frame)
        timelines.append(steps)
        samples["bare window"].append(run(anchor, backend, False)[0])
    ratios = [t / b for t, b in zip(samples["tessarine"], samples["bare window"])]
    print(f"{label}:")
    for name, values in samples.items():
        print(f"  {name:12s} median {statistics.median(values):7.1f} ms  (min {min(values):.1f}, max {max(values):.1f}, n={runs})")
    quartiles = statistics.quantiles(ratios, n=4) if len(ratios) > 1 else [ratios[0]] * 3
    ratio = statistics.median(ratios)
    print(f"  ratio tessarine / bare window, pair by pair: median {ratio:.2f} "
          f"(quartiles {quartiles[0]:.2f}-{quartiles[2]:.2f}, min {min(ratios):.2f}, max {max(ratios):.2f})"
          f"  goal <= {goal}: {'met' if ratio <= goal else 'NOT met'}")
    steps = {}
    for timeline in timelines:
        for step, moment in timeline.items():
            steps.setdefault(step, []).append(moment)
    ordered = sorted(steps.items(), key=lambda item: statistics.median(item[1]))
    print("  timeline, median ms from process start: " + ", ".join(
        f"{step} {statistics.median(moments):.0f}" for step, moments in ordered))
    sys.stdout.flush()


with tempfile.TemporaryDirectory() as folder:
    builds = [("extra root", [os.path.join(build, "app", "bench_startup_tessarine")], [bare])]
    namespaces = os.geteuid() == 0 and subprocess.run(["unshare", "--mount", "true"]).returncode == 0
    if namespaces:
        store = private_store_with_standin_ca(folder)
        builds.append(("system roots", in_store(store, os.path.join(build, "app", "bench_startup_tessarine_system_roots")),
                       in_store(store, bare)))
    else:
        print("system roots: not measured (a private system store needs root and mount namespaces)")
    for backend_label, backend in (("default backend", ""), ("software renderer", "software")):
        for build_label, tessarine, anchor in builds:
            measure(f"{backend_label}, {build_label}", tessarine, anchor, backend, goals[backend_label])
