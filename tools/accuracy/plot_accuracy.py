#!/usr/bin/env python3
"""Pictures of a coefficient file's accuracy against the reference tables, and the README's charts.

    PYTHONPATH=build/python /usr/bin/python3 tools/accuracy/plot_accuracy.py --charts

draws into docs/images/ (tools/docs/images.py draws the same figures with the data they plot
recorded in each PNG, which the test suite checks; use it for the committed pictures):
  accuracy-states.png      deviation of density, cp and sound speed from the reference states
                           against program temperature (log T), coloured by pressure, with the
                           shipped file's bounds as bands over each region's temperatures
  accuracy-saturation.png  deviation of the saturated liquid and vapour densities
  phase-diagram.png, ts-diagram.png (with --charts): helium.plot's phase diagram and T-s chart

The states go through the program path helium-accuracy measures (the accuracy library, bound as
_helium_accuracy): the same program temperatures, density roots and properties.
"""

import argparse
import sys
from pathlib import Path

import numpy as np

SOURCE = Path(__file__).resolve().parents[2]
DATA = SOURCE / "data"
QUANTITIES = [("density", "rho", "density"), ("cp", "cp", "cp"), ("w", "w", "speed of sound")]
SKIPPED_REGIONS = {"beyond range"}
UNBOUNDED_REGIONS = {"extrapolated (He II)"}


def _bands(ax, temperatures, regions, bounds, quantity):
    """The bound of each region over the temperatures of its states: max light, p95 darker."""
    drawn = set()
    for region, limits in bounds["regions"].items():
        p95, maximum = limits[quantity]
        inside = temperatures[regions == region]
        if inside.size == 0:
            continue
        low, high = inside.min(), inside.max()
        for value, alpha, name in ((maximum, 0.12, "bound (maximum)"), (p95, 0.25, "bound (95th percentile)")):
            if value >= 0:
                ax.fill_between([low, high], -value, value, color="tab:green", alpha=alpha, linewidth=0,
                                label=None if name in drawn else name)
                drawn.add(name)


def states_figure(data, bounds, size):
    import matplotlib.pyplot as pyplot
    from matplotlib.colors import LogNorm

    figure, axes = pyplot.subplots(len(QUANTITIES), 1, figsize=size, sharex=True, layout="constrained")
    regions = np.array(data["region"])
    keep = ~np.isin(regions, list(SKIPPED_REGIONS))
    extrapolated = np.isin(regions, list(UNBOUNDED_REGIONS))
    T, p = data["temperature"], data["pressure"]
    norm = LogNorm(vmin=p[keep].min(), vmax=p[keep].max())
    for ax, (column, quantity, label) in zip(axes, QUANTITIES):
        _bands(ax, T, regions, bounds, quantity)
        fitted = keep & ~extrapolated
        points = ax.scatter(T[fitted], data[column][fitted], c=p[fitted], norm=norm, cmap="viridis",
                            s=6, linewidths=0)
        ax.scatter(T[extrapolated], data[column][extrapolated], marker="x", s=12, color="tab:gray",
                   label="below the lambda point (extrapolated, not bounded)")
        ax.axhline(0, color="black", linewidth=0.5)
        ax.set_xscale("log")
        ax.set_yscale("symlog", linthresh=0.1)
        reach = np.nanmax(np.abs(data[column][fitted]), initial=1.0) * 1.5
        ax.set_ylim(-reach, reach)  # extrapolated states beyond the fitted ones are cut off
        ax.set_ylabel(f"{label}: deviation (%)")
        ax.grid(True, which="both", alpha=0.3)
    axes[0].legend(fontsize="x-small", loc="upper right")
    axes[0].set_title("HELIUM.COF against the reference states (program minus reference)")
    axes[-1].set_xlabel("program temperature (K)")
    figure.colorbar(points, ax=axes, label="pressure (MPa)")
    return figure


def saturation_figure(data, bounds, size):
    import matplotlib.pyplot as pyplot

    figure, ax = pyplot.subplots(figsize=size, layout="constrained")
    low, high = bounds["saturation_range"]
    order = np.argsort(data["temperature"], kind="stable")
    data = {key: np.asarray(values)[order] for key, values in data.items()}
    for phase, key, colour in (("liquid", "saturated_liquid_max", "tab:blue"),
                               ("vapour", "saturated_vapour_max", "tab:red")):
        if bounds[key] >= 0:
            ax.fill_between([low, high], -bounds[key], bounds[key], color=colour, alpha=0.12, linewidth=0,
                            label=f"bound of the saturated {phase} (maximum)")
        ax.plot(data["temperature"], data[phase], "o-", markersize=3, linewidth=1, color=colour,
                label=f"saturated {phase}")
    ax.axhline(0, color="black", linewidth=0.5)
    ax.set_xlabel("program temperature (K)")
    ax.set_ylabel("density deviation (%)")
    ax.set_title("Saturated densities against the reference (program minus reference)")
    ax.grid(True, alpha=0.3)
    ax.legend(fontsize="small")
    return figure


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cof", default=str(DATA / "HELIUM.COF"))
    parser.add_argument("--states", action="append",
                        help="reference state tables (default: the fit and check tables)")
    parser.add_argument("--saturation", action="append",
                        help="reference saturation tables (default: the fit and check tables)")
    parser.add_argument("--map", default=str(DATA / "temperature-map.csv"))
    parser.add_argument("--out", default=str(SOURCE / "docs" / "images"), help="the directory")
    parser.add_argument("--charts", action="store_true",
                        help="also the README's phase diagram and T-s chart")
    parser.add_argument("--dpi", type=float, default=100.0)
    args = parser.parse_args(argv)

    import matplotlib

    matplotlib.use("Agg")
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for name, figure in figures(args.cof, args.states, args.saturation, args.map, args.charts):
        figure.savefig(out / name, dpi=args.dpi)
        print(out / name)
    return 0


def figures(cof=str(DATA / "HELIUM.COF"), states=None, saturation=None,
            temperature_map=str(DATA / "temperature-map.csv"), charts=True):
    """(file name, Figure) of each picture, drawn from the coefficient file cof."""
    import _helium_accuracy as accuracy

    states = states or [str(DATA / "reference" / "reference-states-fit.csv"),
                        str(DATA / "check" / "reference-states-check.csv")]
    saturation = saturation or [str(DATA / "reference" / "reference-saturation-fit.csv"),
                                str(DATA / "check" / "reference-saturation-check.csv")]
    bounds = accuracy.bounds()
    drawn = [("accuracy-states.png",
              states_figure(accuracy.states(cof, states, temperature_map), bounds, (9, 10))),
             ("accuracy-saturation.png",
              saturation_figure(accuracy.saturation(cof, saturation, temperature_map), bounds, (8, 4.5)))]
    if charts:
        import helium
        import helium.plot

        # The charts of the model every front end defaults to.
        model = helium.Model.reference(cof)
        drawn.append(("phase-diagram.png", helium.plot.phase_diagram(model)))
        drawn.append(("ts-diagram.png", helium.plot.ts_diagram(model)))
    return drawn

if __name__ == "__main__":
    sys.exit(main())
