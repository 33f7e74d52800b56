"""The module's numbers are the C++ interface's, to the last bit: compared with helium-props'
csv rows (shortest round-trip text, so equal text is equal bits), for every entry, table and
unit system."""

import math

import numpy as np
import pytest

import helium
from conftest import CSV_PROPERTIES, props_units

# helium.state keywords, in metric units; helium-props is given the same state by its options.
ENTRIES = [
    {"p": 0.1, "T": 300.0},
    {"p": 2.5, "T": 3.1},
    {"p": 1.0, "rho": 10.0},
    {"rho": 37.0, "T": 3.0},
    {"T": 4.2, "saturated": "liquid"},
    {"T": 3.3, "saturated": "vapour"},
    {"p": 0.05, "saturated": "liquid"},
    {"p": 0.15, "saturated": "vapour"},
    {"p": 0.1, "h": 500.0},
    {"p": 0.1, "h": 20.0},  # a mixture
    {"p": 0.1, "s": 50.0},
    {"p": 2.0, "e": 400.0},
    {"rho": 1.0, "e": 100.0},
    {"h": 1000.0, "s": 60.0},
    {"p": 0.1, "x": 0.5},
    {"T": 4.2, "x": 0.3},
]
OPTIONS = {"p": "-p", "T": "-T", "rho": "-d", "h": "-H", "s": "-S", "e": "-E", "x": "-x"}


def props_arguments(inputs):
    if "saturated" in inputs:
        ((name, value),) = ((k, v) for k, v in inputs.items() if k != "saturated")
        return [f"--sat-{name}", repr(value), f"--{inputs['saturated']}"]
    return [text for name, value in inputs.items() for text in (OPTIONS[name], repr(value))]


def values_of(state, names=CSV_PROPERTIES):
    return [getattr(state, name) for name in names]


@pytest.mark.parametrize("inputs", ENTRIES, ids=[" ".join(props_arguments(e)) for e in ENTRIES])
@pytest.mark.parametrize("units", helium.UNIT_SYSTEMS)
def test_scalar_states_equal_helium_props_in_every_unit_system(model, props, inputs, units):
    # The inputs in the unit system, given to both: helium-props takes its inputs in --units.
    given = {k: v if k == "saturated" else float(helium.convert(k, [v], "metric", units)[0])
             for k, v in inputs.items()}
    (row,) = props(*props_arguments(given), "--units", units)
    state = helium.state(model, units=units, **given)
    np.testing.assert_array_equal(values_of(state), row["values"])
    assert state.phase == row["phase"]


def test_unit_labels_are_the_helium_props_column_units():
    for units in helium.UNIT_SYSTEMS:
        labels = helium.unit_labels(units)
        assert [labels[name] for name in CSV_PROPERTIES] == props_units(units)


def test_batches_equal_helium_props_row_by_row_including_failures(model, props):
    p = np.array([0.1, 1.0, 5.0, 100.0, 150.0, 0.001, 2.0, 0.02])
    T = np.array([300.0, 4.0, 2.5, 1500.0, 20.0, 2.0, 1.0, 3.0])
    rows = props("--batch", stdin="".join(f"{a!r} {b!r}\n" for a, b in zip(p, T)))
    states = helium.state(model, p=p, T=T)
    assert not states.ok.all() and states.ok.any()
    errors = states.errors
    for i, row in enumerate(rows):
        if row["error"]:
            assert math.isnan(states.density[i]) and states.phase[i] == ""
            assert errors[i].message == row["error"]
        else:
            np.testing.assert_array_equal([states[name][i] for name in CSV_PROPERTIES], row["values"])
            assert states.phase[i] == row["phase"] and states.error[i] == ""


@pytest.mark.parametrize(
    "call, arguments",
    [
        (lambda m: helium.isobar(m, 0.5, 3.0, 40.0, 1.5), ["-p", "0.5", "-T", "3:40:1.5"]),
        (lambda m: helium.saturation_table(m, 2.2, 5.0, 0.2), ["--sat-T", "2.2:5:0.2", "--liquid"]),
        (
            lambda m: helium.saturation_table(m, 2.2, 5.0, 0.2, saturated="vapour"),
            ["--sat-T", "2.2:5:0.2", "--vapour"],
        ),
    ],
    ids=["isobar", "saturated liquid", "saturated vapour"],
)
def test_tables_equal_helium_props(model, props, call, arguments):
    rows = props(*arguments)
    table = call(model)
    assert table.shape == (len(rows),)
    for i, row in enumerate(rows):
        np.testing.assert_array_equal([table[name][i] for name in CSV_PROPERTIES], row["values"])
        assert table.phase[i] == row["phase"]


def test_engineering_inputs_convert_as_the_console_converts():
    model = helium.Model.standard(units="engineering")
    # 14.695949 psia is one atmosphere, taken as the console's single-precision 0.101325 MPa;
    # 32 F is 273.15 K; 2.496 lb/ft3 at 16.01846371 (g/L)/(lb/ft3) and 4.0026 g/mol (single).
    state = helium.state(model, p=14.695949, T=32.0).in_units("metric")
    assert state.pressure == float(np.float32(0.101325))
    assert state.temperature == 273.15
    dense = helium.state(model, rho=2.496, T=32.0).in_units("metric")
    assert dense.density == pytest.approx(2.496 * 16.01846371 / float(np.float32(4.0026)), rel=1e-15)


NAMES = {"p": "pressure", "T": "temperature", "rho": "density", "h": "enthalpy", "s": "entropy",
         "e": "internal_energy", "x": "quality"}


@pytest.mark.parametrize("units", ["si", "engineering"])
@pytest.mark.parametrize(
    "keys", [("p", "T"), ("p", "rho"), ("rho", "T"), ("p", "h"), ("p", "s"), ("p", "e"), ("rho", "e"),
             ("h", "s"), ("T", "x")]
)
def test_inputs_in_a_unit_system_give_back_the_state_of_its_outputs(model, units, keys):
    # A mixture for the quality entry, a single phase for the others.
    metric = helium.state(model, T=4.0, x=0.3) if "x" in keys else helium.state(model, p=1.0, T=30.0)
    given = metric.in_units(units)
    again = helium.state(model, units=units, **{k: getattr(given, NAMES[k]) for k in keys})
    assert again.units == units and again.phase == metric.phase
    back = again.in_units("metric")
    console, derived = helium.PROPERTIES[:12], helium.PROPERTIES[12:]
    np.testing.assert_allclose(values_of(back, console), values_of(metric, console), rtol=1e-9)
    # The derived columns are derivatives of the equation: a few digits fewer.
    np.testing.assert_allclose(values_of(back, derived), values_of(metric, derived), rtol=1e-7)


@pytest.mark.parametrize("units", helium.UNIT_SYSTEMS)
def test_the_derived_columns_convert_with_the_factors_of_the_others(model, units):
    metric = helium.state(model, p=1.0, T=30.0)
    there = metric.in_units(units)
    one = lambda name: float(helium.convert(name, [1.0], "metric", units)[0])  # noqa: E731
    per_kelvin = one("temperature") - float(helium.convert("temperature", [0.0], "metric", units)[0])
    per_mpa = one("pressure")
    assert there.joule_thomson == pytest.approx(metric.joule_thomson * per_kelvin / per_mpa, rel=1e-12)
    assert there.isothermal_compressibility == pytest.approx(metric.isothermal_compressibility / per_mpa, rel=1e-12)
    assert there.volume_expansivity == pytest.approx(metric.volume_expansivity / per_kelvin, rel=1e-12)
    length = 3.28084 if units == "engineering" else 1.0
    assert there.thermal_diffusivity == pytest.approx(metric.thermal_diffusivity * length**2, rel=1e-12)
    for name in ("z", "prandtl_number"):
        assert getattr(there, name) == getattr(metric, name)
    mixture = helium.state(model, T=4.2, x=0.5)
    assert mixture.in_units(units).latent_heat == pytest.approx(
        mixture.latent_heat * one("enthalpy"), rel=1e-12)


def test_units_per_model_and_per_call_agree(model):
    si_model = model.with_units("si")
    assert si_model.units == "si" and model.units == "metric"
    by_model = helium.state(si_model, p=1e5, T=300.0)
    by_call = helium.state(model, p=1e5, T=300.0, units="si")
    np.testing.assert_array_equal(values_of(by_model), values_of(by_call))
    np.testing.assert_array_equal(values_of(by_model.in_units("metric")),
                                  values_of(helium.state(model, p=0.1, T=300.0)))
    arrays = helium.state(si_model, p=[1e5], T=[300.0])
    assert arrays.units == "si" and arrays.density[0] == by_model.density


# Down to the saturation pressure of 2 K (the 2 K bath), and the pressure asked for comes back.
@pytest.mark.parametrize("pressure", ["2 K", 0.004, 0.1])
def test_a_saturated_state_asked_by_pressure_has_that_pressure(model, pressure):
    if pressure == "2 K":
        pressure = helium.saturation_pressure(model, 2.0)
    for phase in ("liquid", "vapour"):
        state = helium.state(model, p=pressure, saturated=phase)
        assert state.pressure == pressure


def test_per_mass_units_take_the_models_own_molar_mass(reference_model):
    """The reference equation's 4.002602 g/mol, not the program's 4.0026, in kg and lb."""
    metric = helium.state(reference_model, p=1.0, T=20.0)
    si = helium.state(reference_model, p=1e6, T=20.0, units="si")
    assert si.density == pytest.approx(metric.density * 4.002602, rel=1e-14)
    assert si.enthalpy == pytest.approx(metric.enthalpy / 4.002602e-3, rel=1e-14)
    assert metric.in_units("si").density == pytest.approx(si.density, rel=1e-14)
