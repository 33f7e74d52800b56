"""The pairs along an isotherm or isochore, both saturated states at once, the saturation
temperature, the rows of a table's crossing of the curve and the zeros of h and s: each against
the module's other entries."""

import pickle

import numpy as np
import pytest

import helium

# (p, T) states: compressed liquid, vapour, gas, supercritical, hot gas.
P = np.array([0.1, 0.01, 1.0, 10.0, 50.0, 0.2, 3.0])
T = np.array([3.0, 3.0, 4.0, 30.0, 300.0, 1000.0, 6.0])

LINE_PAIRS = [
    ("T", "h", "temperature", "enthalpy", "density"),
    ("T", "s", "temperature", "entropy", "density"),
    ("rho", "h", "density", "enthalpy", "temperature"),
    ("rho", "s", "density", "entropy", "temperature"),
]


@pytest.mark.parametrize("first, second, a, b, placed", LINE_PAIRS, ids=[f"{r[0]},{r[1]}" for r in LINE_PAIRS])
def test_line_pairs_give_back_the_state_or_the_first_of_its_line(either_model, first, second, a, b, placed):
    given = helium.state(either_model, p=P, T=T)
    back = helium.state(either_model, **{first: given[a], second: given[b]})
    assert back.ok.all(), back.errors
    np.testing.assert_allclose(back[b], given[b], rtol=1e-9, atol=1e-9)
    same = np.isclose(back.density, given.density, rtol=1e-7) & (back.phase == given.phase)
    # Where the line holds two states with the value: the least dense, or the coldest.
    assert ((back[placed] < given[placed]) | same).all()
    # The liquid at 1 MPa and 4 K shares its enthalpy with a less dense state of its isotherm.
    if (first, second) == ("T", "h"):
        assert not same[2] and back.density[2] < given.density[2]


def test_both_saturated_states_are_the_sides_at_one_temperature(either_model):
    temperatures = np.array([2.5, 4.2, 5.0])
    both = helium.saturation(either_model, T=temperatures)
    liquid = helium.saturated(either_model, T=temperatures, phase="liquid")
    vapour = helium.saturated(either_model, T=temperatures, phase="vapour")
    np.testing.assert_array_equal(both.liquid.density, liquid.density)
    np.testing.assert_array_equal(both.vapour.enthalpy, vapour.enthalpy)
    np.testing.assert_array_equal(both.liquid.temperature, both.vapour.temperature)
    assert (both.liquid.density > both.vapour.density).all()
    at_p = helium.saturation(either_model, p=0.1)
    assert at_p.liquid.pressure == at_p.vapour.pressure == 0.1
    assert at_p.liquid.temperature == helium.saturation_temperature(either_model, 0.1)
    with pytest.raises(TypeError, match="exactly one"):
        helium.saturation(either_model)


def test_the_saturation_temperature_inverts_the_saturation_pressure(either_model):
    temperatures = np.array([2.0, 3.0, 4.2, 5.1])
    back = helium.saturation_temperature(either_model, helium.saturation_pressure(either_model, temperatures))
    np.testing.assert_allclose(back, temperatures, rtol=1e-11)
    assert np.isnan(helium.saturation_temperature(either_model, [0.1, 1.0])[1])
    with pytest.raises(helium.StateError) as raised:
        helium.saturation_temperature(either_model, 1.0)
    assert raised.value.kind == "pressure out of range"
    # Without a model, the default one.
    assert helium.saturation_temperature(0.101325) == helium.saturation_temperature(helium.default_model(), 0.101325)


def test_tables_hold_the_saturated_states_where_they_cross_the_curve(either_model):
    rows = helium.isobar(either_model, 0.05, 3.0, 5.0, 0.5)
    assert list(rows.phase) == ["liquid", "liquid", "saturated liquid", "saturated vapour", "vapour",
                                "vapour", "vapour"]
    both = helium.saturation(either_model, p=0.05)
    assert rows.density[2] == both.liquid.density and rows.density[3] == both.vapour.density
    rows = helium.isotherm(either_model, 4.0, 0.05, 0.15, 0.05)
    assert list(rows.phase) == ["vapour", "saturated vapour", "saturated liquid", "liquid", "liquid"]
    assert rows.pressure[1] == helium.saturated(either_model, T=4.0, phase="vapour").pressure


def test_a_zero_moves_h_e_and_s_and_its_inputs(either_model):
    nbp = either_model.with_zero("nbp")
    assert nbp.zero == "nbp" and either_model.zero == "model"
    boiling = helium.saturated(nbp, p=0.101325, phase="liquid")
    assert boiling.enthalpy == 0.0 and boiling.entropy == 0.0
    own = helium.saturated(either_model, p=0.101325, phase="liquid")
    gas, shifted = helium.state(either_model, p=1, T=10), helium.state(nbp, p=1, T=10)
    assert shifted.enthalpy == pytest.approx(gas.enthalpy - own.enthalpy, rel=1e-12)
    assert shifted.internal_energy == pytest.approx(gas.internal_energy - own.enthalpy, rel=1e-12)
    assert shifted.entropy == pytest.approx(gas.entropy - own.entropy, rel=1e-12)
    assert shifted.isobaric_heat_capacity == gas.isobaric_heat_capacity
    assert helium.state(nbp, p=1, h=shifted.enthalpy).temperature == pytest.approx(10.0, rel=1e-9)
    # The zero travels with a pickled model and state.
    assert pickle.loads(pickle.dumps(nbp)).zero == "nbp"
    assert pickle.loads(pickle.dumps(shifted)).enthalpy == shifted.enthalpy
    with pytest.raises(ValueError, match="unknown zero"):
        either_model.with_zero("iir")
