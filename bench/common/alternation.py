"""Runs benchmark programs alternately, round by round, so the machine's noise falls on each alike.

Each program prints its figures as the last line of its standard output: pairs of a name and a number.
"""
import statistics
import subprocess
import sys


def figures(command):
    done = subprocess.run(command, capture_output=True, text=True, timeout=1800)
    lines = done.stdout.strip().splitlines()
    if done.returncode != 0 or not lines:
        sys.exit(f"{' '.join(command)} gave no figures (exit {done.returncode}):\n{done.stderr[-2000:]}")
    fields = lines[-1].split()
    return {fields[i]: float(fields[i + 1]) for i in range(0, len(fields), 2)}


def alternate(commands, runs):
    """{name: command} -> {name: [figures of each run]}"""
    samples = {name: [] for name in commands}
    for _ in range(runs):
        for name, command in commands.items():
            samples[name].append(figures(command))
    return samples


def require_measured(samples, keys):
    """Ends the benchmark with a failure when a run of a case lacks one of `keys` ({case: [key, ...]}) or gave it as
    zero or less: it measured nothing, and no figure drawn from it would mean anything."""
    for name, wanted in keys.items():
        for number, values in enumerate(samples[name], 1):
            for key in wanted:
                if values.get(key, 0) <= 0:
                    sys.exit(f"benchmark failed: run {number} of {name} measured no {key} (got {values.get(key)})")


def verdict(met):
    return "met" if met else "NOT met"


def median_and_spread(values, key, digits=2):
    column = [v[key] for v in values]
    return f"{key} {statistics.median(column):.{digits}f} ({min(column):.{digits}f}..{max(column):.{digits}f})"


def ratio(values, anchors, key):
    """The median over rounds of each round's ratio, with its spread."""
    ratios = [v[key] / a[key] for v, a in zip(values, anchors)]
    return f"median {statistics.median(ratios):.2f} ({min(ratios):.2f}..{max(ratios):.2f})"


def difference(values, anchors, key, digits=1):
    """The median over rounds of each round's difference, with its spread."""
    differences = [v[key] - a[key] for v, a in zip(values, anchors)]
    return (f"median {statistics.median(differences):.{digits}f} "
            f"({min(differences):.{digits}f}..{max(differences):.{digits}f})")
