#!/usr/bin/env python3
"""Times process start to first frame for Tessarine's catalogue and for a bare Material window.

Runs the two alternately, so machine noise falls on both, and prints the medians and their ratio, pair by pair,
for Qt Quick's default backend and for its software renderer (what a machine without a usable GPU gets), for two
builds: the one the README's run command makes (the stand-in's CA trusted as an extra root) and one as a build for
real services has it (no extra root; the stand-in's CA placed in a private copy of the system's certificate store,
mounted over it in a mount namespace of the run's own; the bare window runs in such a namespace too then). For
Tessarine it also prints the start-up's timeline: the median moment of each step it marks, from process start, and
the bare window's beside it (made, its engine made, its window made).
The stand-in answers on a free loopback port, which each run of Tessarine is given; the runs are in a user session of
the benchmark's own (runtime, config, cache and data folders; the runtime folder in memory, as a desktop session's
is), one after another, so no other copy of the program takes a run over. Each case runs twice: without a session
bus, and with a session bus of the series' own (dbus-daemon), as a desktop session has one; the bus is up before the
series starts and serves all its runs, the bare window's too.
Fails when a run fails, shows no first frame, or leaves out a step of the timeline; a goal missed only says so.
Usage: startup.py <build dir> [runs]
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
standin_ca = os.path.join(root, "standin", "tls", "ca.pem")
system_store = "/etc/ssl/certs"
bare = os.path.join(build, "bench", "app", "bench_startup_bare")
timeline_prefixes = ("tessarine.app.timeline: ", "bare.timeline: ")
# The steps each program marks on its way to its first frame; a run that misses one measured something else. (The
# picture decoders load on a worker, which may finish after that frame.)
tessarine_steps = {"application", "engine-made", "instance-claimed", "check-sent", "fonts", "tls-handshake",
                   "check-answered", "root-view-types", "application-made", "root-view", "first-frame"}
bare_steps = {"application", "engine-made", "root-view"}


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


def in_store(store, *program):
    return ["unshare", "--mount", "sh", "-c", 'mount --bind "$1" /etc/ssl/certs && shift && exec "$@"', "sh", store,
            *program]


def start_standin():
    """The stand-in on a free loopback port: its process and the port."""
    standin = subprocess.Popen(["node", os.path.join(root, "standin", "src", "main.js"), "--port", "0", "--quiet"],
                               stdout=subprocess.PIPE, text=True)
    line = standin.stdout.readline()
    listening = re.fullmatch(r"standin: listening on https://localhost:(\d+)/\n", line)
    if not listening:
        standin.kill()
        sys.exit(f"the stand-in did not start (exit {standin.wait()}): {line!r}")
    return standin, listening.group(1)


def private_session(folder, runtime_folder):
    """The environment of a user session of the run's own, its runtime folder in `runtime_folder`."""
    environment = dict(os.environ)
    for name in ("QT_QUICK_BACKEND", "QT_LOGGING_RULES", "DBUS_SESSION_BUS_ADDRESS"):
        environment.pop(name, None)
    environment["XDG_RUNTIME_DIR"] = runtime_folder
    for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"):
        environment[name] = os.path.join(folder, name.lower())
        os.makedirs(environment[name], mode=0o700, exist_ok=True)
    # On a sanitized build: a window ended at its first frame on OpenGL leaves allocations of the GL driver behind,
    # in a library unloaded by then, which no suppression can name (the bare window as much as Tessarine). Leaks are
    # the tests' to find; every other fault of a run still fails it.
    environment["ASAN_OPTIONS"] = ":".join(filter(None, [environment.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    return environment


def run(command, backend, timeline, required, frame_step="first-frame", bus_address=None):
    """Milliseconds from process start to the first frame, and the timeline's steps in milliseconds, which must hold
    the `required` ones; the frame is among them as `frame_step`. With `bus_address`, the run's session has that bus."""
    environment = dict(session)
    if bus_address:
        environment["DBUS_SESSION_BUS_ADDRESS"] = bus_address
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
        elif line.startswith(timeline_prefixes):
            step, stamp = line.split(": ", 1)[1].split()
            steps.setdefault(step, (int(stamp) - started) / 1e6)
    if done.returncode != 0 or frame is None:
        sys.exit(f"{' '.join(command)} failed (exit {done.returncode}, first frame {'shown' if frame else 'not shown'}):"
                 f"\n{done.stderr}")
    if not required <= steps.keys():
        sys.exit(f"{' '.join(command)} marked no {', '.join(sorted(required - steps.keys()))}:\n{done.stderr}")
    if not all(0 < steps[step] <= frame for step in required):
        sys.exit(f"{' '.join(command)} marked a step outside its run: {steps}, first frame {frame}")
    steps[frame_step] = frame
    return frame, steps


# The ratio pair by pair's median each backend may reach at most.
goals = {"default backend": 1.2, "software renderer": 1.3}


def measure(label, tessarine, anchor, backend, goal, bus_address):
    """Alternates `tessarine` and `anchor` run by run and prints their medians, the ratio and the timeline."""
    run(tessarine, backend, False, set(), bus_address=bus_address)  # one warm-up each: page cache, font cache
    run(anchor, backend, False, bare_steps, bus_address=bus_address)
    samples = {"tessarine": [], "bare window": []}
    timelines = {"tessarine": [], "bare window": []}
    for _ in range(runs):
        for name, command, timeline, required, frame_step in (
                ("tessarine", tessarine, True, tessarine_steps, "catalogue-frame"),
                ("bare window", anchor, False, bare_steps, "first-frame")):
            frame, steps = run(command, backend, timeline, required, frame_step, bus_address)
            samples[name].append(frame)
            timelines[name].append(steps)
    ratios = [t / b for t, b in zip(samples["tessarine"], samples["bare window"])]
    print(f"{label}:")
    for name, values in samples.items():
        print(f"  {name:12s} median {statistics.median(values):7.1f} ms  (min {min(values):.1f}, max {max(values):.1f}, n={runs})")
    quartiles = statistics.quantiles(ratios, n=4) if len(ratios) > 1 else [ratios[0]] * 3
    ratio = statistics.median(ratios)
    print(f"  ratio tessarine / bare window, pair by pair: median {ratio:.2f} "
          f"(quartiles {quartiles[0]:.2f}-{quartiles[2]:.2f}, min {min(ratios):.2f}, max {max(ratios):.2f})"
          f"  goal <= {goal}: {'met' if ratio <= goal else 'NOT met'}")
    for name, runs_timelines in timelines.items():
        steps = {}
        for timeline in runs_timelines:
            for step, moment in timeline.items():
                steps.setdefault(step, []).append(moment)
        ordered = sorted(steps.items(), key=lambda item: statistics.median(item[1]))
        print(f"  {name} timeline, median ms from process start: " + ", ".join(
            f"{step} {statistics.median(moments):.0f}" for step, moments in ordered))
    sys.stdout.flush()


def start_session_bus():
    """A session bus of its own: its process and its address."""
    # Its one complaint, that it may not raise its file limit as a user's bus would, says nothing of the runs.
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=session)
    address = bus.stdout.readline().strip()
    if not address:
        bus.kill()
        sys.exit(f"dbus-daemon did not start (exit {bus.wait()})")
    return bus, address


# A desktop session's runtime folder is in memory (/run/user/<uid>, a tmpfs), and the single-instance claim's lock file
# there is synced as it is taken: on a disk that sync would be a cost no user pays. Shared memory is such a file
# system; without it, the temporary folder stands in.
runtime_parent = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None

with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory(dir=runtime_parent) as runtime_folder:
    os.chmod(runtime_folder, 0o700)
    session = private_session(folder, runtime_folder)
    standin, port = start_standin()
    builds = [("extra root", [os.path.join(build, "app", "bench_startup_tessarine"), port], [bare])]
    namespaces = os.geteuid() == 0 and subprocess.run(["unshare", "--mount", "true"]).returncode == 0
    if namespaces:
        store = private_store_with_standin_ca(folder)
        builds.append(("system roots",
                       in_store(store, os.path.join(build, "app", "bench_startup_tessarine_system_roots"), port),
                       in_store(store, bare)))
    else:
        print("system roots: not measured (a private system store needs root and mount namespaces)")
    try:
        for backend_label, backend in (("default backend", ""), ("software renderer", "software")):
            for build_label, tessarine, anchor in builds:
                measure(f"{backend_label}, {build_label}, no session bus", tessarine, anchor, backend,
                        goals[backend_label], None)
                bus, address = start_session_bus()
                try:
                    measure(f"{backend_label}, {build_label}, session bus", tessarine, anchor, backend,
                            goals[backend_label], address)
                finally:
                    bus.terminate()
                    bus.wait()
    finally:
        standin.terminate()
        standin.wait()
