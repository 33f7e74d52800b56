"""Errors: StateError with its kind and limits, loading errors, and bad arguments raising clear
TypeErrors and ValueErrors before any state is computed."""

import math
import pickle

import numpy as np
import pytest

import helium
from conftest import COF


def test_state_errors_are_value_errors_with_kind_and_limits(model):
    with pytest.raises(helium.StateError) as raised:
        helium.state(model, p=150.0, T=300.0)
    error = raised.value
    assert isinstance(error, ValueError)
    assert error.kind == "pressure out of range" and error.kind in helium.ERROR_KINDS
    assert error.upper_limit == model.highest_pressure_mpa == error.limits[1]
    with pytest.raises(helium.StateError) as raised:
        helium.state(model, p=0.1, T=model.highest_temperature_k * 2)
    assert raised.value.limits == (model.lowest_temperature_k, model.highest_temperature_k)
    with pytest.raises(helium.StateError, match="invalid table|increment") as raised:
        helium.isobar(model, 0.1, 4.0, 10.0, 0.0)
    assert raised.value.kind == "invalid table"


def test_error_kinds_and_phases_are_the_interfaces_every_one():
    assert len(set(helium.ERROR_KINDS)) == len(helium.ERROR_KINDS) == 16
    assert "two-phase" not in helium.ERROR_KINDS  # a two-phase input is a mixture state
    assert {"enthalpy out of range", "quality out of range", "mixture out of range"} <= set(helium.ERROR_KINDS)
    assert [str(p) for p in helium.Phase] == ["liquid", "vapour", "supercritical", "saturated liquid",
                                              "saturated vapour", "gas", "mixture", "superfluid",
                                              "saturated superfluid"]


# The new entries' range errors: (inputs, kind, limits; None where they are the range's own).
RANGE_ERRORS = [
    ({"T": 4.2, "x": 1.5}, "quality out of range", (0.0, 1.0)),
    ({"p": 0.1, "x": -0.1}, "quality out of range", (0.0, 1.0)),
    ({"T": 4.2, "x": float("nan")}, "quality out of range", (0.0, 1.0)),
    ({"p": 0.1, "h": 1e9}, "enthalpy out of range", None),
    ({"p": 0.1, "s": -1e3}, "entropy out of range", None),
    ({"rho": 10.0, "e": 1e9}, "internal energy out of range", None),
]


@pytest.mark.parametrize("inputs, kind, limits", RANGE_ERRORS)
def test_the_new_entries_refuse_inputs_out_of_range_with_kind_and_limits(model, inputs, kind, limits):
    with pytest.raises(helium.StateError) as raised:
        helium.state(model, **inputs)
    assert raised.value.kind == kind
    if limits is not None:
        assert raised.value.limits == limits
    else:  # the quantity at the lowest state and at the highest temperature, in J/mol (K)
        low, high = raised.value.limits
        assert low < high and not low <= next(v for k, v in inputs.items() if k in "hse") <= high
    # An array row fails with the same error, and the other rows are computed.
    many = helium.state(model, **{k: [v, v] if k in "hsex" else v for k, v in inputs.items()})
    assert list(many.error) == [kind, kind] and many.errors[0].limits == raised.value.limits


def test_a_caloric_limit_is_the_value_at_the_ends_of_the_range(model):
    with pytest.raises(helium.StateError) as raised:
        helium.state(model, p=1.0, h=1e9)
    low, high = raised.value.limits
    assert high == pytest.approx(helium.state(model, p=1.0, T=model.highest_temperature_k).enthalpy, rel=1e-9)
    assert low == pytest.approx(helium.state(model, p=1.0, T=model.lowest_temperature_k).enthalpy, rel=1e-9)


def test_the_range_is_the_models(model):
    assert (model.lowest_temperature_k, model.highest_temperature_k) == (2.0, 1500.0)
    assert model.highest_pressure_mpa == 100.0
    assert model.lowest_saturation_pressure_mpa < model.highest_saturation_pressure_mpa


def missing_file(tmp_path):
    return tmp_path / "missing.cof"


def a_directory(tmp_path):
    return tmp_path


def not_a_coefficient_file(tmp_path):
    broken = tmp_path / "broken.cof"
    broken.write_text("not a coefficient file\n")
    return broken


def cut_short(tmp_path):
    short = tmp_path / "short.cof"
    short.write_text("\n".join(COF.read_text().splitlines()[:40]) + "\n")
    return short


# A file that does not load: the standard exception it is, and the subclass that names it.
LOADING_ERRORS = [
    (missing_file, FileNotFoundError, helium.CoefficientFileNotFoundError),
    (a_directory, OSError, helium.CoefficientFileReadError),
    (not_a_coefficient_file, ValueError, helium.CoefficientFileFormatError),
    (cut_short, ValueError, helium.CoefficientFileFormatError),
]


@pytest.mark.parametrize("make, standard, subclass", LOADING_ERRORS, ids=[c[0].__name__ for c in LOADING_ERRORS])
def test_a_file_that_does_not_load_raises_the_standard_exception_naming_it(tmp_path, make, standard, subclass):
    path = make(tmp_path)
    with pytest.raises(standard) as raised:
        helium.Model(path)
    error = raised.value
    assert type(error) is subclass and isinstance(error, helium.CoefficientFileError)
    assert error.kind == "coefficient file" and error.path == str(path)
    assert str(path) in str(error) and str(error) == error.message
    # Only the format error is a ValueError; none of them is a StateError (no state was asked).
    assert isinstance(error, ValueError) == (standard is ValueError)
    assert not isinstance(error, helium.StateError)
    if standard is not ValueError:
        assert error.filename == str(path)
    copy = pickle.loads(pickle.dumps(error))
    assert type(copy) is subclass and (copy.message, copy.path) == (error.message, error.path)


def test_loading_errors_carry_the_loaders_codes(tmp_path):
    with pytest.raises(helium.CoefficientFileFormatError) as raised:
        helium.Model(not_a_coefficient_file(tmp_path))
    assert raised.value.error_class != 0 and raised.value.error_code != 0
    with pytest.raises(ValueError, match="unit system"):
        helium.Model.standard(units="imperial")


def test_standard_model_follows_helium_cof(monkeypatch, tmp_path):
    monkeypatch.setenv("HELIUM_COF", str(tmp_path / "elsewhere.cof"))
    with pytest.raises(FileNotFoundError, match="elsewhere.cof") as raised:
        helium.Model.standard()
    assert raised.value.path == str(tmp_path / "elsewhere.cof")
    monkeypatch.setenv("HELIUM_COF", str(tmp_path))
    with pytest.raises(helium.CoefficientFileReadError):
        helium.Model.standard()
    monkeypatch.setenv("HELIUM_COF", str(not_a_coefficient_file(tmp_path)))
    with pytest.raises(helium.CoefficientFileFormatError):
        helium.Model.standard()
    monkeypatch.delenv("HELIUM_COF")
    assert helium.state(helium.Model.standard(), p=0.1, T=300.0).density > 0


@pytest.mark.parametrize(
    "arguments, error, message",
    [
        ({"p": 0.1}, TypeError, "takes one of"),
        ({"p": 0.1, "T": 300.0, "rho": 1.0}, TypeError, "takes one of"),
        ({"e": 20.0, "T": 4.0}, TypeError, "takes one of"),
        ({"x": 0.5, "rho": 4.0}, TypeError, "takes one of"),
        ({"T": 4.0, "rho": 1.0, "saturated": "liquid"}, TypeError, "takes one of"),
        ({}, TypeError, "no inputs"),
        ({"T": 4.0, "saturated": "gas"}, ValueError, "saturated must be 'liquid' or 'vapour'"),
        ({"T": 4.0, "saturated": 1}, TypeError, "saturated must be"),
        ({"p": "0.1", "T": 300.0}, TypeError, "p must be a number"),
        ({"p": 0.1, "T": None}, TypeError, "T must be a number"),
        ({"p": True, "T": 300.0}, TypeError, "p must be a number"),
        ({"p": ["a", "b"], "T": 300.0}, TypeError, "real numbers"),
        ({"p": [1 + 2j], "T": 300.0}, TypeError, "real numbers"),
        ({"p": np.array(0.1), "T": 300.0}, ValueError, "0-d"),
        ({"p": [], "T": 300.0}, ValueError, "empty"),
        ({"p": [0.1, 1.0], "T": [1.0, 2.0, 3.0]}, ValueError, "cannot be broadcast"),
        ({"p": 0.1, "T": 300.0, "units": "imperial"}, ValueError, "unknown unit system"),
        ({"p": 0.1, "T": 300.0, "units": 3}, TypeError, "units must be"),
        ({"p": [0.1], "T": [300.0], "threads": 0}, ValueError, "threads"),
        ({"p": [0.1], "T": [300.0], "threads": 2.5}, TypeError, "threads"),
        ({"p": 0.1, "T": 300.0, "threads": -1}, ValueError, "threads"),
        ({"p": 0.1, "T": 300.0, "threads": "x"}, TypeError, "threads"),
        ({"p": 10**400, "T": 300.0}, ValueError, "too large for a double"),
        ({"p": [10**400], "T": 300.0}, ValueError, "too large for a double"),
        ({"p": 0.1, "d": 1.0, "rho": 1.0}, TypeError, "alias"),
    ],
)
def test_bad_arguments_raise_clear_errors(model, arguments, error, message):
    with pytest.raises(error, match=message):
        helium.state(model, **arguments)


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda m: helium.state("HELIUM.COF", p=0.1, T=300.0), TypeError),
        (lambda m: helium.isobar(m, "0.1", 4.0, 10.0, 1.0), TypeError),
        (lambda m: helium.isobar(m, [0.1], 4.0, 10.0, 1.0), TypeError),
        (lambda m: helium.saturation_table(m, 2.5, 4.0, 0.5, saturated="solid"), ValueError),
        (lambda m: helium.saturated(m, T=4.0, p=0.1), TypeError),
        (lambda m: helium.saturated(m), TypeError),
        (lambda m: helium.saturated(m, T=4.0, phase="plasma"), ValueError),
        (lambda m: m.with_units("cgs"), ValueError),
    ],
)
def test_bad_arguments_of_the_other_entries(model, call, error):
    with pytest.raises(error):
        call(model)


def test_state_objects(model):
    state = helium.state(model, T=4.2, saturated="liquid")
    assert state.phase == helium.Phase.SATURATED_LIQUID == "saturated liquid"
    assert helium.Phase(state.phase) is helium.Phase.SATURATED_LIQUID
    text = repr(state)
    assert text.startswith("State(pressure=") and "mol/L" in text and "saturated liquid" in text
    assert f"density={state.density!r} mol/L" in text
    as_dict = state.as_dict()
    assert list(as_dict) == list(helium.PROPERTIES) + ["phase"]
    # The same numbers, NaN where the state has none (the superfluid columns of a normal liquid).
    np.testing.assert_array_equal([as_dict[name] for name in helium.PROPERTIES],
                                  [getattr(state, name) for name in helium.PROPERTIES])
    assert helium.saturated(model, T=4.2).density == state.density
    assert helium.saturated(model, p=state.pressure, phase="vapour").temperature == pytest.approx(4.2, abs=1e-4)
    assert not math.isnan(state.viscosity)
    assert "Model(" in repr(model) and "units='metric'" in repr(model)


def test_a_descending_table_is_refused_as_helium_props_refuses_it(model):
    with pytest.raises(helium.StateError, match="descending range") as raised:
        helium.isobar(model, 0.1, 300.0, 4.0, 2.0)
    assert raised.value.kind == "invalid table"
    assert len(helium.isobar(model, 0.1, 300.0, 300.0, 2.0)) == 1  # start = stop: one row


def test_a_saturated_side_that_is_none_says_so(model):
    with pytest.raises(ValueError, match="saturated must be 'liquid' or 'vapour', not 'gas'"):
        helium.state(model, T=4.2, saturated="gas")
