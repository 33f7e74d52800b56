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


def test_the_saturation_line_is_the_modules_saturation_pressures(either_model):
    model = either_model
    figure = charts.phase_diagram(model, units="si")
    line = next(l for l in figure.axes[0].get_lines() if l.get_label() == "saturation")
    T, p = line.get_xdata(), line.get_ydata()
    assert T[0] == model.lowest_saturation_temperature_k
    assert T[-1] == model.highest_saturation_temperature_k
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


def test_the_dome_of_the_ts_chart_is_the_saturated_states(either_model):
    model = either_model
    figure = charts.ts_diagram(model, pressures=[0.1])
    dome = line_labelled(figure, "saturated liquid and vapour")
    isobar = line_labelled(figure, "0.1 MPa")
    s, T = dome.get_xdata(), dome.get_ydata()
    assert figure.axes[0].get_title() == (
        "helium-4 (reference equation): temperature-entropy" if model.is_reference
        else "helium-4: temperature-entropy")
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


def test_pressures_are_in_the_charts_units_and_so_are_the_default_isobars(model):
    figure = charts.ts_diagram(model, pressures=[5e4, 1e5, 1e6], units="si")
    for p_pa in (5e4, 1e5, 1e6):
        isobar = line_labelled(figure, f"{p_pa:g} Pa")
        finite = ~np.isnan(isobar.get_xdata())
        expected = helium.state(model, p=p_pa, T=isobar.get_ydata()[finite], units="si")
        # The isobar's points are the states at that pressure in Pa (its two saturated ends apart).
        single = expected.ok & ~np.isin(expected.phase, ["mixture"])
        matched = np.isclose(isobar.get_xdata()[finite][single], expected.entropy[single], rtol=1e-12)
        assert matched.mean() > 0.95
    boiling = helium.state(model, p=1e5, saturated="liquid", units="si").temperature
    assert boiling in line_labelled(figure, "100000 Pa").get_ydata()
    matplotlib.pyplot.close(figure)
    defaults = charts.ts_diagram(model, units="si")
    labels = [l.get_label() for l in defaults.axes[0].get_lines() if l.get_label().endswith(" Pa")]
    assert labels == [f"{p * 1e6:g} Pa" for p in (0.01, 0.05, 0.1, 0.2, 0.5, 1.0, 5.0)]
    matplotlib.pyplot.close(defaults)


@pytest.mark.parametrize(
    "draw",
    [lambda m: charts.ts_diagram(m, pressures=[0.1, 200.0]),
     lambda m: charts.ph_diagram(m, temperatures=[4.2, 2000.0]),
     lambda m: charts.along_isobar(m, pressures=[-1.0])],
    ids=["isobar above the range", "isotherm above the range", "negative pressure"],
)
def test_a_line_wholly_outside_the_range_is_an_error(model, draw):
    with pytest.raises(ValueError, match="has no state in the range"):
        draw(model)


def test_an_isobar_breaks_at_boiling_between_its_saturated_ends(model):
    figure = charts.along_isobar(model, "isobaric_heat_capacity", [0.1, 1.0])
    boiling_line, above = figure.axes[0].get_lines()
    T, cp = boiling_line.get_xdata(), boiling_line.get_ydata()
    liquid, vapour = (helium.state(model, p=0.1, saturated=s) for s in ("liquid", "vapour"))
    gap = np.flatnonzero(np.isnan(cp))
    assert len(gap) == 1 and T[gap[0]] == liquid.temperature
    i = gap[0]
    assert (cp[i - 1], cp[i + 1]) == (liquid.isobaric_heat_capacity, vapour.isobaric_heat_capacity)
    assert (T[:i] <= liquid.temperature).all() and (T[i + 1:] >= vapour.temperature).all()
    # 1 MPa does not boil: its line is the states at its temperatures, nothing put in.
    expected = helium.state(model, p=1.0, T=above.get_xdata()).isobaric_heat_capacity
    assert len(expected) == 400
    np.testing.assert_array_equal(above.get_ydata(), expected)
    matplotlib.pyplot.close(figure)


def test_an_isotherm_crosses_the_dome_along_its_saturation_pressure(model):
    figure = charts.ph_diagram(model, temperatures=[4.2])
    isotherm = line_labelled(figure, "4.2 K")
    vapour, liquid = (helium.state(model, T=4.2, saturated=s) for s in ("vapour", "liquid"))
    h = list(isotherm.get_xdata())
    i = h.index(vapour.enthalpy)
    assert h[i + 1] == liquid.enthalpy
    assert isotherm.get_ydata()[i] == vapour.pressure and isotherm.get_ydata()[i + 1] == liquid.pressure
    matplotlib.pyplot.close(figure)


@pytest.mark.parametrize("draw", [lambda m: charts.along_isobar(m), lambda m: charts.phase_diagram(m)],
                         ids=["isobar", "phase diagram"])
def test_a_log_temperature_axis_is_labelled_below_20_k(model, draw):
    figure = draw(model)
    figure.canvas.draw()
    axis = figure.axes[0]
    low, high = axis.get_xlim()
    shown = {label.get_text() for label, tick in zip(axis.get_xticklabels(), axis.get_xticks())
             if low <= tick <= high}
    assert {"2", "3", "5", "10", "20"} <= shown
    matplotlib.pyplot.close(figure)


def test_a_property_equal_on_both_branches_draws_one_line(model):
    figure = charts.along_saturation(model, "latent_heat")
    (line,) = figure.axes[0].get_lines()
    expected = helium.state(model, T=line.get_xdata(), saturated="vapour").latent_heat
    np.testing.assert_array_equal(line.get_ydata(), expected)
    matplotlib.pyplot.close(figure)
    assert len(charts.along_saturation(model, "enthalpy").axes[0].get_lines()) == 2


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


@pytest.mark.parametrize(
    "arguments",
    [["ts-diagram", "--pressures", "200"], ["ph-diagram", "--temperatures", "2000"],
     ["isobar", "--pressures", "0.1,300"], ["ts-diagram", "--pressures", "200000000", "--units", "si"]],
)
def test_command_line_refuses_a_line_outside_the_range_and_writes_no_file(tmp_path, arguments):
    png = tmp_path / "chart.png"
    done = run("-m", "helium.plot", *arguments, "-o", str(png), "--cof", str(COF))
    assert done.returncode == 1 and "no state in the range" in done.stderr
    assert not png.exists()


@pytest.mark.parametrize("option, reference", [([], True), (["--model", "file"], False),
                                               (["--model", "Reference"], True)])
def test_command_line_draws_the_model_it_is_given(tmp_path, monkeypatch, option, reference):
    from helium.plot.__main__ import main

    drawn = []
    original = charts.phase_diagram
    monkeypatch.setattr(charts, "phase_diagram", lambda m, **o: drawn.append(m) or original(m, **o))
    assert main(["phase-diagram", "-o", str(tmp_path / "x.png"), "--cof", str(COF), *option]) == 0
    (model,) = drawn
    assert model.is_reference == reference and model.path == str(COF)
    assert png_size(tmp_path / "x.png") == (700, 500)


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
    """|deviation| maxima by region and quantity, as helium-accuracy prints them for the file."""
    program = os.path.join(os.environ.get("HELIUM_BUILD_DIR", ""), "tools", "accuracy", "helium-accuracy")
    if not os.path.exists(program):
        pytest.skip("helium-accuracy is not built")
    out = subprocess.run([program, *arguments, "--model", "file", "--no-grid"], capture_output=True,
                         text=True).stdout
    maxima = {}
    for line in out.splitlines():
        for region in ("liquid < 5.2 K", "vapour < 5.2 K", "5.2-15 K", "15-100 K", "100-1500 K"):
            if line.startswith(region):
                fields = line[len(region):].split()
                maxima[region] = [float(fields[i]) for i in (5, 10, 15)]  # rho, cp, w maxima
    return maxima


def test_accuracy_script_on_a_subset_is_helium_accuracys_measurement(tmp_path):
    # The accuracy binding is the build tree's, not part of the installed package.
    pytest.importorskip("_helium_accuracy", reason="the build tree's accuracy binding is not on the path")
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
