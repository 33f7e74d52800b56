"""Units chosen on top of a unit system (units="metric,p=bar,T=degC" or a dict): the same numbers,
to the bit, as helium-props --units with the same text, for inputs and outputs alike."""

import pickle

import numpy as np
import pytest

import helium
from conftest import CSV_PROPERTIES, props_units

# Units, and a state's inputs in them (p, T and one more) with helium-props' options for them.
CASES = [
    ("metric,p=bar,T=degC,h=kJ/kg", {"p": 1.0, "T": 26.85}),
    ("metric,p=bar,T=degC,h=kJ/kg", {"p": 1.0, "h": 1500.0}),
    ("engineering,p=psi,d=kg/m3", {"p": 14.7, "rho": 0.16}),
    ("si,T=degF,s=J/(g K)", {"p": 1e5, "s": 25.0}),
    ("metric,T=R,d=g/cm3", {"rho": 0.1, "T": 7.2}),
]
OPTIONS = {"p": "-p", "T": "-T", "rho": "-d", "h": "-H", "s": "-S"}


@pytest.mark.parametrize("units, inputs", CASES, ids=[f"{u} {sorted(i)}" for u, i in CASES])
def test_a_state_in_chosen_units_is_helium_props_row(model, props, units, inputs):
    arguments = [text for name, value in inputs.items() for text in (OPTIONS[name], repr(value))]
    (row,) = props("--units", units, *arguments)
    assert row["error"] == ""
    state = helium.state(model, units=units, **inputs)
    np.testing.assert_array_equal([getattr(state, name) for name in CSV_PROPERTIES], row["values"])
    assert state.units == units
    labels = helium.unit_labels(units)
    assert [labels[name] for name in CSV_PROPERTIES] == props_units(units)


def test_units_as_text_or_dict_are_one_choice(model):
    text = helium.state(model, p=1.0, T=26.85, units="metric,p=bar,T=degC")
    as_dict = helium.state(model, p=1.0, T=26.85, units={"p": "bar", "T": "degC"})
    assert as_dict.units == text.units == "metric,p=bar,T=degC"
    assert as_dict.density == text.density
    # The same state in the library's units: 1 bar is 0.1 MPa, 26.85 degC is 300 K.
    metric = text.in_units("metric")
    assert metric.pressure == pytest.approx(0.1, rel=1e-15)
    assert metric.temperature == pytest.approx(300.0, rel=1e-15)
    # States name their units as the text that reads back as them.
    table = helium.isobar(model, 1.0, -270.0, -260.0, 5.0, units={"system": "SI", "p": "BAR", "t": "C"})
    assert table.units == "si,p=bar,T=degC"
    # The steps, and the boiling and dew rows where the isobar crosses the curve (1 bar boils at
    # -268.94 degC).
    saturated = np.isin(table.phase, ("saturated liquid", "saturated vapour"))
    np.testing.assert_allclose(table.temperature[~saturated], [-270.0, -265.0, -260.0], rtol=1e-15)
    assert saturated.sum() == 2
    np.testing.assert_allclose(table.pressure, 1.0, rtol=1e-15)


def test_a_model_keeps_its_chosen_units_through_a_pickle(model):
    chosen = model.with_units("engineering,T=degC,h=J/g")
    assert chosen.units == "engineering,T=degC,h=J/g"
    again = pickle.loads(pickle.dumps(chosen))
    assert again.units == chosen.units
    a, b = helium.state(chosen, p=14.7, T=20.0), helium.state(again, p=14.7, T=20.0)
    assert a.enthalpy == b.enthalpy and a.units == b.units
    assert pickle.loads(pickle.dumps(a)).enthalpy == a.enthalpy
    # J/g times the molar mass (about 4.0026 g/mol) is J/mol.
    assert a.enthalpy * 4.0026 == pytest.approx(a.in_units("metric").enthalpy, rel=1e-6)


@pytest.mark.parametrize(
    "units, error, says",
    [
        ("metric,p=hPa", ValueError, "unknown unit 'hPa' for p (Pa, kPa, MPa, bar, mbar, atm, psi)"),
        ("metric,x=1", ValueError, "invalid unit choice 'x=1'"),
        ("imperial,p=bar", ValueError, "unknown unit system 'imperial'"),
        ({"p": "bar", "rho": 3}, TypeError, "units must be"),
        ({"system": "metric", "h": "J/g", "e": "J/g"}, ValueError, "the unit of e chosen twice"),
    ],
)
def test_a_unit_not_among_the_choices_is_refused_with_them(model, units, error, says):
    with pytest.raises(error) as raised:
        helium.state(model, p=1.0, T=300.0, units=units)
    assert says in str(raised.value)


def test_the_choices_are_listed():
    assert helium.UNIT_CHOICES["p"] == ("Pa", "kPa", "MPa", "bar", "mbar", "atm", "psi")
    assert set(helium.UNIT_CHOICES) == {"p", "T", "d", "h", "s"}
    shown = {"p": "pressure", "T": "temperature", "d": "density", "h": "enthalpy", "s": "entropy"}
    for key, names in helium.UNIT_CHOICES.items():
        for name in names:
            assert helium.unit_labels(f"metric,{key}={name}")[shown[key]] == name
