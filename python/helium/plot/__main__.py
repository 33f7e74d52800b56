"""python -m helium.plot CHART -o FILE: draw a chart into a PNG or SVG file (by its extension).

Numbers are in the unit system of --units (metric: MPa and K, si: Pa and K, engineering: psia
and F); the states are the reference equation's (--model file: the coefficient file's, the
console program's numbers). A chart whose line has no state in the range is refused (status 1) and no file is
written."""

import argparse
import sys

import helium
import helium.plot as charts


def _floats(text):
    try:
        return [float(x) for x in text.split(",")]
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a comma-separated list of numbers: {text!r}") from None


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python -m helium.plot", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    common = argparse.ArgumentParser(add_help=False)
    common.add_argument("-o", "--output", required=True, help="the file: .png or .svg")
    common.add_argument("--units", choices=helium.UNIT_SYSTEMS, default="metric",
                        help="the unit system of the chart and of the numbers given to it")
    common.add_argument("--model", type=str.lower, choices=["file", "reference"],
                        default="reference",
                        help="reference: the reference equation of state of helium-4 (default, "
                        "the most accurate); file: the coefficient file's equation, the console "
                        "program's numbers")
    common.add_argument("--cof", help="coefficient file (default: the installed one)")
    common.add_argument("--size", type=_floats, default=[7.0, 5.0], help="inches W,H")
    common.add_argument("--dpi", type=float, default=100.0)
    sub = parser.add_subparsers(dest="chart", required=True)
    sub.add_parser("phase-diagram", parents=[common], help="p against T")
    ts = sub.add_parser("ts-diagram", parents=[common], help="T against s with isobars")
    ts.add_argument("--pressures", type=_floats,
                    help="isobars, comma-separated, in the --units pressure unit (MPa, Pa or psia)")
    ph = sub.add_parser("ph-diagram", parents=[common], help="p against h with isotherms")
    ph.add_argument("--temperatures", type=_floats,
                    help="isotherms, comma-separated, in the --units temperature unit (K or F)")
    iso = sub.add_parser("isobar", parents=[common], help="a property against T along isobars")
    iso.add_argument("--property", default="isobaric_heat_capacity", choices=helium.PROPERTIES)
    iso.add_argument("--pressures", type=_floats,
                     help="isobars, comma-separated, in the --units pressure unit (default 0.1 MPa)")
    iso.add_argument("--T-start", type=float, dest="T_start", help="in the --units temperature unit")
    iso.add_argument("--T-stop", type=float, dest="T_stop", help="in the --units temperature unit")
    sat = sub.add_parser("saturation", parents=[common], help="a property along saturation")
    sat.add_argument("--property", default="density", choices=helium.PROPERTIES)
    args = parser.parse_args(argv)

    if not args.output.lower().endswith((".png", ".svg")):
        parser.error(f"the output must end in .png or .svg: {args.output}")
    import matplotlib

    matplotlib.use("Agg")
    try:
        if args.model == "reference":
            model = helium.Model.reference(args.cof)
        else:
            model = helium.Model(args.cof) if args.cof else helium.Model.standard()
    except helium.CoefficientFileError as error:
        print(f"python -m helium.plot: {error}", file=sys.stderr)
        return 2
    size = tuple(args.size)
    if len(size) != 2:
        parser.error("--size takes W,H")
    options = {"units": args.units, "size": size}
    try:
        if args.chart == "phase-diagram":
            figure = charts.phase_diagram(model, **options)
        elif args.chart == "ts-diagram":
            figure = charts.ts_diagram(model, pressures=args.pressures, **options)
        elif args.chart == "ph-diagram":
            figure = charts.ph_diagram(model, temperatures=args.temperatures, **options)
        elif args.chart == "isobar":
            figure = charts.along_isobar(model, args.property, args.pressures, T_start=args.T_start,
                                         T_stop=args.T_stop, **options)
        else:
            figure = charts.along_saturation(model, args.property, **options)
    except ValueError as error:  # a request outside the range: no chart, no file
        print(f"python -m helium.plot: {error}", file=sys.stderr)
        return 1
    figure.savefig(args.output, dpi=args.dpi)
    return 0


if __name__ == "__main__":
    sys.exit(main())
