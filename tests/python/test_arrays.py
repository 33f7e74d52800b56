"""Arrays in, columns out: row by row the scalar calls, broadcasting like numpy, failed rows
without an exception, threads giving the same bits as one thread."""

import math

import numpy as np
import pytest

import helium

# Per entry: keywords and a few values each, mixing computed and failed rows.
GRIDS = [
    ({"p": [0.1, 1.0, 150.0, 3.0], "T": [300.0, 4.0, 20.0, 1.0]}, None),
    ({"p": [1.0, 0.1, 5.0, -1.0], "rho": [10.0, 20.0, 0.0, 5.0]}, None),
    ({"rho": [37.0, 20.0, 1e-3, 60.0, 10.0], "T": [3.0, 4.0, 1000.0, 10.0, 1.0]}, None),
    ({"T": [2.5, 4.2, 5.1, 6.0]}, "liquid"),
    ({"T": [2.5, 4.2, 1.0]}, "vapour"),
    ({"p": [0.01, 0.1, 0.3]}, "liquid"),
    ({"p": [0.01, 0.1, 0.3]}, "vapour"),
    # The caloric and quality entries: single phases, mixtures and each one's range errors.
    ({"p": [0.1, 0.1, 1.0, 0.1], "h": [500.0, 20.0, 1e9, 30.0]}, None),
    ({"p": [0.1, 0.1, 10.0], "s": [50.0, 25.0, -1e3]}, None),
    ({"p": [0.1, 0.1, 5.0], "e": [400.0, 10.0, 1e9]}, None),
    ({"rho": [1.0, 20.0, 30.0], "e": [100.0, 8.0, 1e9]}, None),
    ({"h": [1000.0, 20.0, 1e9], "s": [60.0, 24.0, 10.0]}, None),
    ({"p": [0.1, 0.05, 0.1, 5.0], "x": [0.0, 0.3, 1.5, 0.5]}, None),
    ({"T": [4.2, 2.5, 4.2, 20.0], "x": [1.0, 0.7, -0.1, 0.5]}, None),
]


def scalar_or_error(model, **inputs):
    try:
        return helium.state(model, **inputs)
    except helium.StateError as error:
        return error


@pytest.mark.parametrize("inputs, saturated", GRIDS)
def test_arrays_equal_the_scalar_calls_row_by_row(either_model, inputs, saturated):
    model = either_model
    extra = {"saturated": saturated} if saturated else {}
    states = helium.state(model, **inputs, **extra)
    rows = len(next(iter(inputs.values())))
    assert states.shape == (rows,)
    failures = states.errors
    for i in range(rows):
        one = scalar_or_error(model, **{k: v[i] for k, v in inputs.items()}, **extra)
        if isinstance(one, helium.StateError):
            assert all(math.isnan(states[name][i]) for name in helium.PROPERTIES)
            assert states.phase[i] == "" and not states.ok[i]
            assert states.error[i] == one.kind == failures[i].kind
            assert failures[i].message == str(one) and failures[i].limits == pytest.approx(one.limits, nan_ok=True)
        else:
            # Bit for bit, NaN (a mixture's missing columns, a single phase's quality) as NaN.
            np.testing.assert_array_equal(
                [states[name][i] for name in helium.PROPERTIES],
                [getattr(one, name) for name in helium.PROPERTIES],
            )
            assert states.phase[i] == one.phase and states.ok[i] and i not in failures
    assert 0 < len(failures) < rows


def test_inputs_broadcast_like_numpy(model):
    p = np.array([[0.1], [1.0], [10.0]])
    T = [4.0, 30.0, 300.0, 900.0]
    states = helium.state(model, p=p, T=T)
    assert states.shape == (3, 4) and states.density.shape == (3, 4) and states.phase.shape == (3, 4)
    for i in range(3):
        for j in range(4):
            assert states.density[i, j] == helium.state(model, p=float(p[i, 0]), T=T[j]).density
    # A number with an array, and integer arrays.
    row = helium.state(model, p=1, T=np.array([30, 300]))
    assert list(row.density) == list(states.density[1, 1:3])


def test_failures_of_a_multidimensional_result_are_indexed_by_position(model):
    states = helium.state(model, p=[[0.1, 200.0], [1.0, 1.0]], T=[[300.0, 300.0], [1.0, 4.0]])
    assert set(states.errors) == {(0, 1), (1, 0)}
    assert states.errors[(0, 1)].kind == "pressure out of range"
    assert states.errors[(1, 0)].kind == "temperature out of range"
    assert list(states.ok.ravel()) == [True, False, False, True]


def test_a_whole_array_of_failures_raises_nothing(model):
    states = helium.state(model, p=[-1.0, -2.0], T=[300.0, 300.0])
    assert not states.ok.any() and np.isnan(states.enthalpy).all()
    assert list(states.error) == ["pressure out of range"] * 2


def test_threads_give_the_bits_of_one_thread(model):
    rng = np.random.default_rng(17)
    p = 10 ** rng.uniform(-4, 2.1, 6000)  # some above 100 MPa, so some rows fail
    T = 10 ** rng.uniform(np.log10(1.9), np.log10(1500), 6000)
    one = helium.state(model, p=p, T=T)
    many = helium.state(model, p=p, T=T, threads=8)
    assert 0 < len(one.errors) < 6000
    for name in helium.PROPERTIES:
        np.testing.assert_array_equal(many[name], one[name])
    np.testing.assert_array_equal(many.phase, one.phase)
    np.testing.assert_array_equal(many.error, one.error)
    assert [e.message for e in many.errors.values()] == [e.message for e in one.errors.values()]
    assert list(many.errors) == list(one.errors)


def test_as_dict_and_to_pandas(model, monkeypatch):
    states = helium.state(model, p=[0.1, 200.0], T=[300.0, 300.0])
    columns = states.as_dict()
    assert list(columns) == list(helium.PROPERTIES) + ["phase", "error"]
    assert list(columns["error"]) == ["", "pressure out of range"]
    try:
        import pandas  # noqa: F401
    except ImportError:
        pass
    else:
        frame = states.to_pandas()
        assert list(frame.columns) == list(columns) and frame["density"][0] == states.density[0]
    monkeypatch.setitem(__import__("sys").modules, "pandas", None)
    with pytest.raises(ImportError, match="needs pandas"):
        states.to_pandas()
