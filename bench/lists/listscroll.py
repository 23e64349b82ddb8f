#!/usr/bin/env python3
"""The Movies and Series tabs against a loopback catalogue, alternated round by round with the card
benchmark's anchor (1,000 plain rectangles of a card's size scrolled at the same speed).

Prints the median of each figure over the runs with its spread, the ratio of the list's p95 frame interval
to the anchor's, the goals beside the figures, and the requests the catalogue counted.
Usage: listscroll.py <bench_listscroll binary> <bench_cardscroll binary> [runs]
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from alternation import alternate, median_and_spread, ratio, verdict  # noqa: E402

lists, cards = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3

samples = alternate({"movies": [lists, "movies"], "anchor": [cards, "anchor"], "series": [lists, "series"]}, runs)
movies, anchor, series = samples["movies"], samples["anchor"], samples["series"]


def show(label, values, keys, digits=2):
    print(f"{label:8s} " + "  ".join(median_and_spread(values, key, digits) for key in keys) + f"  n={runs}")


def median(values, key):
    return statistics.median(v[key] for v in values)


show("movies", movies, ("first_rows_ms",), 1)
show("series", series, ("first_rows_ms",), 1)
show("memory", movies, ("rss100_mib", "rss500_mib", "rss1000_mib"), 1)
show("movies", movies, ("p50", "p95", "max"))
show("anchor", anchor, ("p50", "p95", "max"))
print(f"p95 ratio movies / anchor: {ratio(movies, anchor, 'p95')}")
print(f"goal p95 <= 16.7 ms: {median(movies, 'p95'):.2f} ms, {verdict(median(movies, 'p95') <= 16.7)}; "
      f"goal <= 150 MB at 500 rows: {median(movies, 'rss500_mib') * 1.048576:.1f} MB, "
      f"{verdict(median(movies, 'rss500_mib') * 1.048576 <= 150)}; "
      f"growth 500 -> 1,000 rows: {median(movies, 'rss1000_mib') - median(movies, 'rss500_mib'):.1f} MiB")
show("requests", movies, ("names_queries", "grown_rows", "rows_built", "movie_queries", "movies_asked", "picture_requests"),
     0)
show("rescroll", movies, ("rescroll_rows_built", "rescroll_movie_queries"), 0)
show("requests", series, ("names_queries",), 0)
# Rows built beyond the prepared area ask for nothing, so rows built may outnumber the queries.
per_movie = [v["movie_queries"] / v["movies_asked"] for v in movies]
print(f"movie queries per movie asked: median {statistics.median(per_movie):.3f} ({min(per_movie):.3f}..{max(per_movie):.3f})")
once = all(v["names_queries"] == 1 and v["movie_queries"] <= 1.1 * v["movies_asked"] for v in movies)
print(f"goal 1 names query and <= 1.1 movie queries per movie, in every run: {verdict(once)}")
