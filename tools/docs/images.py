#!/usr/bin/env python3
"""Draws the guide's pictures (docs/images) and checks that the committed ones are current.

    PYTHONPATH=build/python /usr/bin/python3 tools/docs/images.py           # redraw them
    PYTHONPATH=build/python /usr/bin/python3 tools/docs/images.py --check   # compare

The figures are tools/accuracy/plot_accuracy.py's (the accuracy pictures, helium.plot's phase
diagram and T-s chart of data/HELIUM.COF). A PNG's bytes follow the versions of matplotlib and
its libraries, so each picture records, in a text chunk, a summary of the data it plots: for
every axes its labels, scales and limits, and for every line, collection and filled band of it
the count, sums, weighted sum, extremes and NaN count of each array. --check draws the figures
again without writing them and compares those summaries, numbers within a relative 1e-8 (the
last digits follow the machine), and names the picture, axes and artist that differ.
"""

import argparse
import json
import math
import sys
from pathlib import Path

import numpy as np

SOURCE = Path(__file__).resolve().parents[2]
IMAGES = SOURCE / "docs" / "images"
KEY = "helium-plotted-data"
RTOL = 1e-8

sys.path.insert(0, str(SOURCE / "tools" / "accuracy"))


def summary_of(values):
    """Numbers that change when any plotted value moves: count, NaNs, sums, extremes."""
    array = np.asarray(values, dtype=float).ravel()
    finite = array[np.isfinite(array)]
    if finite.size == 0:
        return [int(array.size), int(array.size), 0, 0, 0, 0, 0, 0]
    weights = np.arange(1, array.size + 1, dtype=float)[np.isfinite(array)] / array.size
    return [int(array.size), int(array.size - finite.size), float(finite.sum()),
            float(np.abs(finite).sum()), float((finite * weights).sum()), float((finite ** 2).sum()),
            float(finite.min()), float(finite.max())]


def plotted_data(figure):
    """What a figure shows, summarised: a JSON-ready dict per axes."""
    from matplotlib.collections import Collection
    from matplotlib.lines import Line2D

    axes = []
    for ax in figure.axes:
        artists = []
        for artist in ax.get_children():
            if isinstance(artist, Line2D):
                x, y = artist.get_data()
                artists.append({"line": artist.get_label(), "x": summary_of(x), "y": summary_of(y)})
            elif isinstance(artist, Collection):
                entry = {"collection": artist.get_label(),
                         "offsets": summary_of(artist.get_offsets())}
                if artist.get_array() is not None:
                    entry["values"] = summary_of(artist.get_array())
                vertices = [path.vertices for path in artist.get_paths()]
                if vertices and type(artist).__name__ != "PathCollection":
                    entry["vertices"] = summary_of(np.concatenate(vertices))
                artists.append(entry)
        axes.append({"title": ax.get_title(), "xlabel": ax.get_xlabel(), "ylabel": ax.get_ylabel(),
                     "scales": [ax.get_xscale(), ax.get_yscale()],
                     "limits": [float(v) for v in (*ax.get_xlim(), *ax.get_ylim())],
                     "artists": artists})
    return {"axes": axes}


def differences(committed, current, where=""):
    """Where two summaries differ beyond the tolerance, as readable lines."""
    if isinstance(committed, dict) and isinstance(current, dict):
        if committed.keys() != current.keys():
            return [f"{where}: entries {sorted(committed)} against {sorted(current)}"]
        found = []
        for key in committed:
            found += differences(committed[key], current[key], f"{where}.{key}" if where else key)
        return found
    if isinstance(committed, list) and isinstance(current, list):
        if len(committed) != len(current):
            return [f"{where}: {len(committed)} items committed, {len(current)} drawn now"]
        found = []
        for index, (a, b) in enumerate(zip(committed, current)):
            found += differences(a, b, f"{where}[{index}]")
        return found
    if isinstance(committed, float) or isinstance(current, float):
        scale = max(abs(committed), abs(current))
        if math.isclose(committed, current, rel_tol=RTOL, abs_tol=1e-300) or scale == 0:
            return []
        return [f"{where}: committed {committed!r}, drawn now {current!r}"]
    return [] if committed == current else [f"{where}: committed {committed!r}, drawn now {current!r}"]


def _label(summary, where):
    """A difference's place told by the axes' y label and the artist's label."""
    parts = where.split(".")
    try:
        axes = summary["axes"][int(parts[0].split("[")[1].rstrip("]"))]
        return f"axes '{axes['ylabel'] or axes['title']}': {where}"
    except (IndexError, ValueError, KeyError):
        return where


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed pictures")
    parser.add_argument("--out", type=Path, default=IMAGES)
    parser.add_argument("--dpi", type=float, default=100.0)
    args = parser.parse_args(argv)

    import matplotlib

    matplotlib.use("Agg")
    from PIL import Image

    import plot_accuracy

    stale = []
    for name, figure in plot_accuracy.figures():
        current = plotted_data(figure)
        path = args.out / name
        if not args.check:
            args.out.mkdir(parents=True, exist_ok=True)
            figure.savefig(path, dpi=args.dpi, metadata={KEY: json.dumps(current, sort_keys=True)})
            print(path)
            continue
        if not path.exists():
            stale.append(f"{name}: missing")
            continue
        recorded = Image.open(path).text.get(KEY)
        if recorded is None:
            stale.append(f"{name}: records no plotted data (drawn by another script)")
            continue
        found = differences(json.loads(recorded), current)
        stale += [f"{name}: {_label(current, line)}" for line in found[:10]]
    if stale:
        print("\n".join(stale), file=sys.stderr)
        print("the pictures are not current: redraw them with"
              " PYTHONPATH=build/python /usr/bin/python3 tools/docs/images.py", file=sys.stderr)
        return 1
    if args.check:
        print(f"{IMAGES.relative_to(SOURCE)}: every picture plots what the code plots now")
    return 0


if __name__ == "__main__":
    sys.exit(main())
