"""Charts draw headless into PNGs of the requested size, plot the module's own values, and
refuse bad arguments; the accuracy script runs on a small subset of the tables."""

import os
import subprocess
import sys

import matplotlib

matplotlib.use("Agg")

import numpy as np
import pytest

import helium
import helium.plot as charts
from conftest import COF, SOURCE_DIR

PNG = b"\x89PNG\r\n\x1a\n"


def png_size(path):
    data = path.read_bytes()
    assert data.startswith(PNG)
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


CHARTS = [
    ("phase_diagram", lambda m, **o: charts.phase_diagram(m, **o)),
    ("ts_diagram", lambda m, **o: charts.ts_diagram(m, **o)),
    ("ph_diagram", lambda m, **o: charts.ph_diagram(m, **o)),
    ("along_isobar", lambda m, **o: charts.along_isobar(m, "sound_speed", [0.1, 1.0], **o)),
    ("along_saturation", lambda m, **o: charts.along_saturation(m, "enthalpy", **o)),
]


@pytest.mark.parametrize("name, draw", CHARTS, ids=[c[0] for c in CHARTS])
@pytest.mark.parametrize("units", ["metric", "engineering"])
def test_every_chart_draws_a_png_of_the_requested_size(model, tmp_path, name, draw, units):
    figure = draw(model, units=units, size=(4, 3))
    path = tmp_path / f"{name}.png"
    figure.savefig(path, dpi=50)
    assert png_size(path) == (200, 150)
    matplotlib.pyplot.close(figure)


def test_charts_draw_into_a_given_axes(model):
    figure, (left, right) = matplotlib.pyplot.subplots(1, 2)
    assert charts.phase_diagram(model, ax=left) is figure
    assert charts.along_isobar(model, pressures=[0.1], ax=right) is figure
    assert left.get_lines() and right.get_lines()
    matplotlib.pyplot.close(figure)


def test_the_saturation_line_is_the_modules_saturation_pressures(model):
    figure = charts.phase_diagram(model, units="si")
    line = next(l for l in figure.axes[0].get_lines() if l.get_label() == "saturation")
    T, p = line.get_xdata(), line.get_ydata()
    assert T[0] == model.lowest_temperature_k and T[-1] == model.highest_saturation_temperature_k
    np.testing.assert_array_equal(p, helium.state(model, T=T, saturated="vapour", units="si").pressure)
    melting = next(l for l in figure.axes[0].get_lines() if l.get_label() == "melting")
    # The melting temperatures the library names when it refuses a state as solid.
    for T_melt, p_melt in zip(melting.get_xdata()[::20], melting.get_ydata()[::20]):
        with pytest.raises(helium.StateError, match="solid") as raised:
            helium.state(model, p=p_melt / 1e6, T=model.lowest_temperature_k)
        assert raised.value.lower_limit == pytest.approx(T_melt, rel=1e-12)


@pytest.mark.parametrize("units", ["metric", "engineering"])
def test_isobar_points_are_helium_state_at_those_temperatures(model, units):
    figure = charts.along_isobar(model, "isobaric_heat_capacity", [0.5, 20.0], units=units)
    lines = figure.axes[0].get_lines()
    assert [l.get_label() for l in lines] == [f"{p:g} {helium.unit_labels(units)['pressure']}" for p in (0.5, 20.0)]
    for line, p in zip(lines, (0.5, 20.0)):
        T = line.get_xdata()
        expected = helium.state(model, p=p, T=T, units=units).isobaric_heat_capacity
        np.testing.assert_array_equal(line.get_ydata(), expected)
    assert helium.unit_labels(units)["isobaric_heat_capacity"] in figure.axes[0].get_ylabel()


def line_labelled(figure, label):
    return next(l for l in figure.axes[0].get_lines() if l.get_label() == label)


def test_the_dome_of_the_ts_chart_is_the_saturated_states(model):
    figure = charts.ts_diagram(model, pressures=[0.1])
    dome = line_labelled(figure, "saturated liquid and vapour")
    isobar = line_labelled(figure, "0.1 MPa")
    s, T = dome.get_xdata(), dome.get_ydata()
    half = len(T) // 2
    liquid = helium.state(model, T=T[:half], saturated="liquid")
    np.testing.assert_array_equal(s[:half], liquid.entropy)
    # The isobar crosses the dome along its saturation temperature.
    boiling = helium.state(model, p=0.1, saturated="liquid").temperature
    assert np.count_nonzero(isobar.get_ydata() == boiling) == 2


@pytest.mark.parametrize(
    "draw, x_name, y_name, keyword",
    [(charts.ts_diagram, "entropy", "temperature", "T"), (charts.ph_diagram, "enthalpy", "pressure", "p")],
    ids=["ts", "ph"],
)
@pytest.mark.parametrize("units", ["metric", "si"])
def test_quality_lines_are_the_mixtures_inside_the_dome(model, draw, x_name, y_name, keyword, units):
    figure = draw(model, qualities=(0.2, 0.6), units=units)
    lines = {l.get_gid(): l for l in figure.axes[0].get_lines() if l.get_gid()}
    assert set(lines) == {"quality 0.2", "quality 0.6"}
    for x in (0.2, 0.6):
        along, across = lines[f"quality {x:g}"].get_ydata(), lines[f"quality {x:g}"].get_xdata()
        assert len(along) > 10
        # Each point is the mixture of quality x at its temperature (or pressure, where the
        # (p, x) entry's range starts: 0.005 MPa), the lever rule between the saturated liquid
        # and vapour there.
        mixtures = helium.state(model, **{keyword: along}, x=x, units=units)
        assert mixtures.ok.sum() > len(along) // 2
        along, across = along[mixtures.ok], across[mixtures.ok]
        # (The (p, x) entry solves the saturation temperature back: a few digits fewer.)
        np.testing.assert_allclose(across, mixtures[x_name][mixtures.ok], rtol=0,
                                   atol=1e-6 * np.abs(across).max())
        liquid, vapour = (helium.state(model, x=q, units=units, **{keyword: along}) for q in (0.0, 1.0))
        np.testing.assert_allclose((across - liquid[x_name]) / (vapour[x_name] - liquid[x_name]), x, rtol=1e-6)
    lambda_mark = line_labelled(figure, "lambda point")
    liquid = helium.state(model, T=model.lambda_point.temperature_k, saturated="liquid").in_units(units)
    assert lambda_mark.get_xdata()[0] == pytest.approx(getattr(liquid, x_name), rel=1e-12)
    matplotlib.pyplot.close(figure)


def test_the_phase_diagram_marks_the_models_lambda_point(model):
    figure = charts.phase_diagram(model)
    mark = line_labelled(figure, "lambda point")
    point = model.lambda_point
    assert (mark.get_xdata()[0], mark.get_ydata()[0]) == (point.temperature_k, point.pressure_mpa)
    matplotlib.pyplot.close(figure)


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda m: charts.along_isobar(m, "colour"), ValueError),
        (lambda m: charts.along_isobar(m, pressures=[]), ValueError),
        (lambda m: charts.along_isobar(m, T_start=10.0, T_stop=5.0), ValueError),
        (lambda m: charts.phase_diagram(m, units="imperial"), ValueError),
        (lambda m: charts.ts_diagram("HELIUM.COF"), TypeError),
        (lambda m: charts.ph_diagram(m, ax="left"), TypeError),
        (lambda m: charts.along_saturation(m, "phase"), ValueError),
    ],
)
def test_bad_arguments(model, call, error):
    with pytest.raises(error):
        call(model)


def run(*arguments, **options):
    return subprocess.run([sys.executable, *arguments], capture_output=True, text=True, **options)


@pytest.mark.parametrize("chart", ["phase-diagram", "ts-diagram", "ph-diagram", "isobar", "saturation"])
def test_command_line_writes_png_and_svg(tmp_path, chart):
    png = tmp_path / "chart.png"
    done = run("-m", "helium.plot", chart, "-o", str(png), "--cof", str(COF), "--size", "3,2", "--dpi", "40")
    assert done.returncode == 0, done.stderr
    assert png_size(png) == (120, 80)
    if chart == "phase-diagram":
        svg = tmp_path / "chart.svg"
        assert run("-m", "helium.plot", chart, "-o", str(svg), "--cof", str(COF)).returncode == 0
        assert "<svg" in svg.read_text()[:500]


def test_command_line_refuses_bad_arguments(tmp_path):
    assert run("-m", "helium.plot", "phase-diagram", "-o", str(tmp_path / "x.jpg")).returncode == 2
    assert run("-m", "helium.plot", "no-such-chart", "-o", str(tmp_path / "x.png")).returncode == 2
    missing = run("-m", "helium.plot", "phase-diagram", "-o", str(tmp_path / "x.png"), "--cof", "/nonexistent")
    assert missing.returncode == 2 and "coefficient file" in missing.stderr


def test_importing_helium_does_not_import_matplotlib():
    done = run("-c", "import sys, helium; helium.state(helium.Model.standard(), p=0.1, T=300); "
                     "print('matplotlib' in sys.modules)")
    assert done.returncode == 0 and done.stdout.strip() == "False"


def accuracy_maxima(*arguments):
    """|deviation| maxima by region and quantity, as helium-accuracy prints them."""
    program = os.path.join(os.environ.get("HELIUM_BUILD_DIR", ""), "tools", "accuracy", "helium-accuracy")
    if not os.path.exists(program):
        pytest.skip("helium-accuracy is not built")
    out = subprocess.run([program, *arguments, "--no-grid"], capture_output=True, text=True).stdout
    maxima = {}
    for line in out.splitlines():
        for region in ("liquid < 5.2 K", "vapour < 5.2 K", "5.2-15 K", "15-100 K", "100-1500 K"):
            if line.startswith(region):
                fields = line[len(region):].split()
                maxima[region] = [float(fields[i]) for i in (5, 10, 15)]  # rho, cp, w maxima
    return maxima


def test_accuracy_script_on_a_subset_is_helium_accuracys_measurement(tmp_path):
    rows = (SOURCE_DIR / "data" / "check" / "reference-states-check.csv").read_text().splitlines()
    states = tmp_path / "states.csv"
    states.write_text("\n".join(rows[:1] + rows[1::6]) + "\n")
    saturation = tmp_path / "saturation.csv"
    saturation.write_text("\n".join((SOURCE_DIR / "data" / "check" / "reference-saturation-check.csv")
                                    .read_text().splitlines()[:20]) + "\n")
    script = SOURCE_DIR / "tools" / "accuracy" / "plot_accuracy.py"
    done = run(str(script), "--states", str(states), "--saturation", str(saturation), "--out", str(tmp_path),
               "--dpi", "30")
    assert done.returncode == 0, done.stderr
    for name in ("accuracy-states.png", "accuracy-saturation.png"):
        assert png_size(tmp_path / name)[0] > 0
    import _helium_accuracy

    data = _helium_accuracy.states(str(COF), [str(states)], str(SOURCE_DIR / "data" / "temperature-map.csv"))
    expected = accuracy_maxima("--states", str(states), "--saturation", str(saturation))
    regions = np.array(data["region"])
    for region, maxima in expected.items():
        for column, maximum in zip(("density", "cp", "w"), maxima):
            assert np.nanmax(np.abs(data[column][regions == region])) == pytest.approx(maximum, rel=1e-3, abs=1e-4)
