"""Superfluid helium from Python: the reference model's saturated He II with its own columns, the
refusal of He II away from saturation, the lambda line and the ITS-90 scale, and the same rows as
helium-props."""

import math

import numpy as np
import pytest

import helium
from conftest import run_props


def test_saturated_he_ii_has_its_phase_and_columns(reference_model):
    liquid = helium.state(reference_model, T=1.8, saturated="liquid", units="si")
    assert liquid.phase == helium.Phase.SATURATED_SUPERFLUID == "saturated superfluid"
    assert liquid.density == pytest.approx(145.35, abs=0.01)  # kg/m3
    assert liquid.superfluid_fraction == pytest.approx(0.687, abs=1e-3)
    assert liquid.second_sound == pytest.approx(19.9, abs=0.1)
    assert math.isnan(liquid.isobaric_heat_capacity) and math.isnan(liquid.thermal_conductivity)
    # By pressure, at the ITS-90 pressure of 1.8 K.
    by_pressure = helium.state(reference_model, p=helium.its90_pressure(1.8), saturated="liquid")
    assert by_pressure.temperature == pytest.approx(1.8, abs=1e-9)
    # A table through the lambda point: He II below it, He I above, the columns NaN there.
    table = helium.saturation_table(reference_model, 2.0, 2.3, 0.1)
    assert list(table.phase) == ["saturated superfluid"] * 2 + ["saturated liquid"] * 2
    assert np.isnan(table.superfluid_fraction[2:]).all()
    assert (table.superfluid_fraction[:2] > 0).all()


def test_pressurised_he_ii_is_refused_with_its_kind(reference_model, model):
    with pytest.raises(helium.StateError) as refused:
        helium.state(reference_model, p=0.1, T=1.9)
    assert refused.value.kind == "superfluid"
    assert refused.value.lower_limit == pytest.approx(helium.lambda_temperature(reference_model, 0.1))
    # The coefficient file's model extrapolates its equation and names the phase.
    assert helium.state(model, p=0.1, T=2.1).phase == helium.Phase.SUPERFLUID


def test_lambda_line_and_its90(reference_model):
    assert helium.lambda_temperature(reference_model, reference_model.lambda_point.pressure_mpa) == \
        pytest.approx(2.1768, abs=1e-9)
    assert helium.lambda_temperature(reference_model, 3.0119) == pytest.approx(1.762, abs=1e-9)
    assert helium.its90_temperature(helium.its90_pressure(1.5)) == pytest.approx(1.5, abs=1e-12)
    assert reference_model.lowest_saturation_temperature_k == 1.25
    with pytest.raises(helium.StateError):
        helium.its90_pressure(1.0)


def test_helium_props_gives_the_same_row(reference_model):
    [row] = run_props("--model", "reference", "--sat-T", "1.8", "--liquid")
    state = helium.state(reference_model, T=1.8, saturated="liquid")
    assert row["phase"] == "saturated superfluid"
    np.testing.assert_allclose(row["values"], [getattr(state, name) for name in helium.PROPERTIES],
                               rtol=1e-12)
