"""The caloric and quality entries, mixtures, the isotherm, the saturation pressure and the fixed
points: each against the module's other entries."""

import math

import numpy as np
import pytest

import helium

# (p, T) states over the phases below the range's top: compressed liquid, vapour, gas,
# supercritical and hot gas.
P = np.array([0.1, 0.01, 0.1, 1.0, 10.0, 50.0, 0.2, 3.0])
T = np.array([3.0, 3.0, 20.0, 4.0, 30.0, 300.0, 1000.0, 6.0])

# A keyword pair and the properties of a (p, T) state it is given by.
ROUND_TRIPS = [
    ("p", "h", "pressure", "enthalpy"),
    ("p", "s", "pressure", "entropy"),
    ("p", "e", "pressure", "internal_energy"),
    ("rho", "e", "density", "internal_energy"),
    ("h", "s", "enthalpy", "entropy"),
]


@pytest.mark.parametrize("first, second, a, b", ROUND_TRIPS, ids=[f"{r[0]},{r[1]}" for r in ROUND_TRIPS])
@pytest.mark.parametrize("units", ["metric", "engineering"])
def test_caloric_pairs_give_back_the_temperature_of_a_pT_state(model, first, second, a, b, units):
    given = helium.state(model, p=helium.convert("pressure", P, "metric", units),
                         T=helium.convert("temperature", T, "metric", units), units=units)
    assert given.ok.all()
    back = helium.state(model, **{first: given[a], second: given[b]}, units=units)
    assert back.ok.all(), back.errors
    np.testing.assert_allclose(helium.convert("temperature", back.temperature, units, "metric"), T,
                               rtol=1e-9)
    np.testing.assert_array_equal(back.phase, given.phase)


def test_a_mixture_lies_between_its_saturated_liquid_and_vapour(model):
    liquid = helium.state(model, T=4.2, saturated="liquid")
    vapour = helium.state(model, T=4.2, saturated="vapour")
    mixture = helium.state(model, T=4.2, x=0.5)
    assert mixture.phase == helium.Phase.MIXTURE and mixture.quality == 0.5
    assert liquid.enthalpy < mixture.enthalpy < vapour.enthalpy
    assert mixture.enthalpy == pytest.approx((liquid.enthalpy + vapour.enthalpy) / 2, rel=1e-12)
    assert mixture.latent_heat == pytest.approx(vapour.enthalpy - liquid.enthalpy, rel=1e-12)
    # By specific volume, so the density is not the mean of the two.
    assert 1 / mixture.density == pytest.approx((1 / liquid.density + 1 / vapour.density) / 2, rel=1e-12)
    for name in ("isobaric_heat_capacity", "isochoric_heat_capacity", "sound_speed", "viscosity",
                 "thermal_conductivity", "dielectric_constant", "joule_thomson", "prandtl_number"):
        assert math.isnan(getattr(mixture, name)), name
    assert 0 < mixture.z < 1
    # The (p, x) entry at the mixture's pressure and the (p, h) and (rho, T) entries inside the
    # dome give the same mixture.
    for inputs in ({"p": mixture.pressure, "x": 0.5}, {"p": mixture.pressure, "h": mixture.enthalpy},
                   {"rho": mixture.density, "T": 4.2}):
        again = helium.state(model, **inputs)
        assert again.phase == "mixture" and again.quality == pytest.approx(0.5, rel=1e-9), inputs
        assert again.enthalpy == pytest.approx(mixture.enthalpy, rel=1e-9)


def test_quality_zero_and_one_are_the_saturated_states_but_for_the_pressure(model):
    for x, phase in ((0.0, "liquid"), (1.0, "vapour")):
        mixture = helium.state(model, T=3.5, x=x)
        saturated = helium.state(model, T=3.5, saturated=phase)
        assert mixture.phase == f"saturated {phase}" == saturated.phase
        for name in helium.PROPERTIES:
            if name not in ("pressure", "quality"):
                np.testing.assert_equal(getattr(mixture, name), getattr(saturated, name), err_msg=name)
        assert mixture.pressure == helium.saturation_pressure(model, 3.5)
        assert mixture.pressure == pytest.approx(saturated.pressure, rel=1e-4)


def test_single_phase_states_have_no_quality_or_latent_heat(model):
    states = helium.state(model, p=P, T=T)
    assert np.isnan(states.quality).all() and np.isnan(states.latent_heat).all()
    assert not np.isnan(states.joule_thomson).any()
    # Z = p / (rho R T), R in MPa L/(mol K).
    np.testing.assert_allclose(states.z, P / (states.density * 8.314462618e-3 * T), rtol=1e-4)


def test_the_isotherm_is_the_pT_states_along_it(model):
    table = helium.isotherm(model, 10.0, 0.5, 5.0, 0.5)
    np.testing.assert_allclose(table.pressure, np.arange(1, 11) * 0.5, rtol=1e-12)
    row_by_row = helium.state(model, p=table.pressure, T=10.0)
    for name in helium.PROPERTIES:
        np.testing.assert_array_equal(table[name], row_by_row[name])
    # 10 F, 0.5 to 5 psia.
    engineering = helium.isotherm(model, 10.0, 0.5, 5.0, 0.5, units="engineering")
    assert engineering.units == "engineering" and engineering.shape == (10,)
    np.testing.assert_allclose(engineering.temperature, 10.0, rtol=1e-12)
    np.testing.assert_allclose(engineering.pressure, np.arange(1, 11) * 0.5, rtol=1e-7)
    with pytest.raises(helium.StateError) as raised:
        helium.isotherm(model, 10.0, 0.5, 5.0, 0.0)
    assert raised.value.kind == "invalid table"


def test_the_saturation_pressure_is_the_mixtures_and_gives_nan_outside_the_range(model):
    T_sat = np.array([[2.5, 3.5], [4.2, 6.0]])
    pressures = helium.saturation_pressure(model, T_sat)
    assert pressures.shape == (2, 2) and math.isnan(pressures[1, 1])
    mixtures = helium.state(model, T=T_sat[~np.isnan(pressures)], x=0.3)
    np.testing.assert_array_equal(mixtures.pressure, pressures[~np.isnan(pressures)])
    assert helium.saturation_pressure(model, 4.2, units="si") == pytest.approx(pressures[1, 0] * 1e6, rel=1e-15)
    with pytest.raises(helium.StateError, match="temperature"):
        helium.saturation_pressure(model, 6.0)


def test_the_fixed_points(model):
    critical, lambda_point = model.critical_point, model.lambda_point
    assert (critical.temperature_k, critical.density_mol_per_l) == (5.2014, 17.399)
    # Above the critical temperature, below its pressure is gas, at or above it supercritical.
    assert helium.state(model, p=critical.pressure_mpa * 0.99, T=5.3).phase == helium.Phase.GAS
    assert helium.state(model, p=critical.pressure_mpa * 1.01, T=5.3).phase == helium.Phase.SUPERCRITICAL
    assert lambda_point.temperature_k == pytest.approx(2.1768, abs=1e-3)
    assert lambda_point.pressure_mpa == helium.saturation_pressure(model, lambda_point.temperature_k)
    liquid = helium.state(model, T=lambda_point.temperature_k, saturated="liquid")
    assert lambda_point.density_mol_per_l == liquid.density
    assert "temperature_k=5.2014" in repr(critical)
