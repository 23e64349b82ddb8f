#!/usr/bin/env python3
"""The Movies and Series tabs against a loopback catalogue, alternated round by round with the card
benchmark's anchor (1,000 plain rectangles of a card's size scrolled by the same steps at the same pace, in the same
window).

Prints the median of each figure over the runs with its spread, the ratio of the list's p95 frame time (from the
list's step to the frame that shows it) to the anchor's, the goals beside the figures, and the requests the catalogue counted. Fewer rows than 1,000 make
the test command's smallest case, which the goals' verdicts say nothing about.
Usage: listscroll.py <bench_listscroll binary> <bench_cardscroll binary> [runs] [rows]
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from alternation import alternate, median_and_spread, ratio, require_measured, verdict  # noqa: E402

lists, cards = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
rows = int(sys.argv[4]) if len(sys.argv) > 4 else 1000
# Peak memory is read as a tenth, half and all of the rows come into view.
marks = (rows // 10, rows // 2, rows)
memory_keys = tuple(f"rss{mark}_mib" for mark in marks)

samples = alternate({"movies": [lists, "movies", str(rows)], "anchor": [cards, "anchor", str(rows)],
                     "series": [lists, "series"]}, runs)
require_measured(samples, {
    "movies": ["first_rows_ms", *memory_keys, "frames", "p95", "names_queries", "grown_rows", "rows_built",
               "movie_queries", "movies_asked", "picture_requests"],
    "anchor": ["frames", "p95"],
    "series": ["first_rows_ms", "names_queries"]})
movies, anchor, series = samples["movies"], samples["anchor"], samples["series"]
print(f"{rows} rows grown and scrolled")


def show(label, values, keys, digits=2):
    print(f"{label:8s} " + "  ".join(median_and_spread(values, key, digits) for key in keys) + f"  n={runs}")


def median(values, key):
    return statistics.median(v[key] for v in values)


show("movies", movies, ("first_rows_ms",), 1)
show("series", series, ("first_rows_ms",), 1)
show("memory", movies, memory_keys, 1)
for label, values in (("movies", movies), ("anchor", anchor)):
    show(label, values, ("p50", "p95", "max"))
    show(label, values, ("ticks_missed", "frames_without_step"), 0)
print(f"frame time p95 ratio movies / anchor: {ratio(movies, anchor, 'p95')}")
print(f"goal p95 <= 16.7 ms: {median(movies, 'p95'):.2f} ms, {verdict(median(movies, 'p95') <= 16.7)}; "
      f"goal <= 150 MB at 500 rows: {median(movies, memory_keys[1]) * 1.048576:.1f} MB at {marks[1]}, "
      f"{verdict(median(movies, memory_keys[1]) * 1.048576 <= 150)}; "
      f"growth {marks[1]} -> {marks[2]} rows: {median(movies, memory_keys[2]) - median(movies, memory_keys[1]):.1f} MiB")
show("requests", movies, ("names_queries", "grown_rows", "rows_built", "movie_queries", "movies_asked", "picture_requests"),
     0)
show("rescroll", movies, ("rescroll_rows_built", "rescroll_movie_queries"), 0)
show("requests", series, ("names_queries",), 0)
# Rows built beyond the prepared area ask for nothing, so rows built may outnumber the queries.
per_movie = [v["movie_queries"] / v["movies_asked"] for v in movies]
print(f"movie queries per movie asked: median {statistics.median(per_movie):.3f} ({min(per_movie):.3f}..{max(per_movie):.3f})")
once = all(v["names_queries"] == 1 and v["movie_queries"] <= 1.1 * v["movies_asked"] for v in movies)
print(f"goal 1 names query and <= 1.1 movie queries per movie, in every run: {verdict(once)}")
