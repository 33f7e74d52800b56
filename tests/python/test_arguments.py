"""The argument layer under seeded random inputs: every call gives a consistent State or States,
or raises a StateError, TypeError or ValueError in this module's own words; never a raw binding
error or an abort. Then the limits that keep a call from taking the process down: the number of
rows, and threads the system will not start.

HELIUM_PROPERTY_CASES (default 3000) and HELIUM_PROPERTY_SEED set a longer or another run."""

import math
import os
import random
import resource
import subprocess
import sys
import tracemalloc
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pytest

import helium

CASES = int(os.environ.get("HELIUM_PROPERTY_CASES", "3000"))
SEED = int(os.environ.get("HELIUM_PROPERTY_SEED", "25026"))
# What pybind11 says when a value reaches the extension unchecked.
RAW_BINDING_WORDS = ("incompatible function arguments", "Invoked with", "Unable to cast", "TypeError: __init__")

# Inputs in the library's range by keyword (metric), to reach the solvers and not only the checks.
PLAUSIBLE = {"p": (1e-4, 100.0), "T": (2.0, 1500.0), "rho": (1e-3, 40.0), "d": (1e-3, 40.0),
             "h": (-50.0, 3e4), "s": (0.0, 150.0), "e": (-50.0, 2e4), "x": (0.0, 1.0)}
SPECIAL_NUMBERS = [math.nan, math.inf, -math.inf, 0.0, -0.0, 5e-324, 1e-300, -1.0, 1e308, -1e308,
                   0, 1, -1, 10**400, -(10**400), 2**63, np.int64(3), np.uint64(2**64 - 1),
                   np.float32(4.2), np.float16(0.5), np.longdouble(300), Fraction(1, 3)]
NOT_NUMBERS = [None, "0.1", b"1", True, np.bool_(False), 1 + 2j, Decimal("0.1"), object(), {}, (), [],
               [[]], ["1"], [None], [1, "a"], [[1, 2], [3]], np.array(0.1), np.array([], dtype=float),
               np.array(["a"]), np.array([1 + 1j]), np.array([1.0], dtype=object), [True, False]]


def random_number(rng, name):
    if rng.random() < 0.7 and name in PLAUSIBLE:
        low, high = PLAUSIBLE[name]
        return rng.uniform(low, high)
    return rng.choice(SPECIAL_NUMBERS)


def as_double(x):
    try:
        return float(x)
    except OverflowError:
        return math.inf if x > 0 else -math.inf


def random_value(rng, name):
    """A number, an array of them in some layout and dtype, or something that is not one."""
    roll = rng.random()
    if roll < 0.5:
        return random_number(rng, name)
    if roll < 0.95:
        shape = rng.choice([(1,), (3,), (7,), (2, 3), (3, 1), (1, 4), (0,), (2, 2, 2)])
        values = np.array([as_double(random_number(rng, name)) if rng.random() < 0.9 else math.nan
                           for _ in range(int(np.prod(shape)))], dtype=float).reshape(shape)
        form = rng.random()
        if form < 0.2:
            return values.tolist()
        if form < 0.3:
            with np.errstate(over="ignore"):
                return values.astype(np.float32)
        if form < 0.35:  # integers of the finite values
            return np.nan_to_num(values, posinf=1e9, neginf=-1e9).clip(-1e9, 1e9).astype(
                rng.choice([np.int64, np.int32, np.uint16]))
        if form < 0.45 and values.ndim == 1:
            return np.repeat(values, 2)[::2]  # not contiguous
        if form < 0.5:
            return np.asfortranarray(values)
        return values
    return rng.choice(NOT_NUMBERS)


KEYWORDS = ["p", "T", "rho", "d", "h", "s", "e", "x", "q", "P"]


def random_call(rng):
    entries = helium._core._entries
    first, second, saturated = rng.choice(entries)
    names = [first] if second is None else [first, second]
    if rng.random() < 0.1:
        names = rng.sample(KEYWORDS, rng.choice([0, 1, 2, 3]))
    names = ["d" if n == "rho" and rng.random() < 0.3 else n for n in names]
    rng.shuffle(names)
    arguments = {n: random_value(rng, n) for n in names}
    if saturated is not None or rng.random() < 0.05:
        arguments["saturated"] = rng.choice([saturated] * 4 + ["liquid", "vapor", "gas", None, 1])
    if rng.random() < 0.3:
        arguments["units"] = rng.choice(["metric", "si", "engineering"] * 3 + ["imperial", None, 3, b"si"])
    if rng.random() < 0.3:
        arguments["threads"] = rng.choice([None, 1, 2, 8, 2**32, 2**70, np.int32(4)] * 2 + [0, -1, 2.5, "x", True])
    return arguments


def check_state(model, state, units):
    assert type(state) is helium.State
    assert state.phase in {str(p) for p in helium.Phase}
    assert state.units == (model.units if units is None else units)
    metric = state.in_units("metric")
    assert 0 < metric.pressure <= model.highest_pressure_mpa * (1 + 1e-9)
    assert model.lowest_temperature_k * (1 - 1e-9) <= metric.temperature <= model.highest_temperature_k * (1 + 1e-9)
    assert metric.density > 0 and math.isfinite(metric.enthalpy) and math.isfinite(metric.entropy)


def check_states(model, states, units):
    assert type(states) is helium.States
    assert states.units == (model.units if units is None else units)
    ok = states.ok
    assert ok.shape == states.shape == states.pressure.shape
    assert set(states.error[~ok].ravel()) <= set(helium.ERROR_KINDS) and set(states.error[ok].ravel()) <= {""}
    assert np.isnan(states.pressure[~ok]).all() and (states.pressure[ok] > 0).all()
    assert set(states.phase[ok].ravel()) <= {str(p) for p in helium.Phase}
    assert len(states.errors) == int((~ok).sum())
    assert all(error.kind in helium.ERROR_KINDS for error in states.errors.values())


def outcome(call):
    """("value", result) or ("raised", exception), with the exceptions this module documents."""
    try:
        return "value", call()
    except (helium.StateError, TypeError, ValueError) as error:
        text = str(error)
        assert text and not any(words in text for words in RAW_BINDING_WORDS), f"raw binding error: {text}"
        if isinstance(error, helium.StateError):
            assert error.kind in helium.ERROR_KINDS
        return "raised", error


def test_random_state_calls_give_a_state_or_a_documented_error(model):
    rng = random.Random(SEED)
    seen = {"State": 0, "States": 0, "StateError": 0, "argument error": 0}
    for case in range(CASES):
        arguments = random_call(rng)
        where = f"case {case} (seed {SEED}): helium.state(model, **{arguments!r})"
        kind, result = outcome(lambda: helium.state(model, **arguments))
        units = arguments.get("units")
        if kind == "raised":
            seen["StateError" if isinstance(result, helium.StateError) else "argument error"] += 1
            continue
        if isinstance(result, helium.State):
            seen["State"] += 1
            check_state(model, result, units)
            # The same numbers as one-element arrays give the same state in their one row.
            inputs = {k: [v] for k, v in arguments.items() if k not in ("units", "threads", "saturated")}
            rest = {k: v for k, v in arguments.items() if k in ("units", "threads", "saturated")}
            row = helium.state(model, **inputs, **rest)
            assert row.ok[0], where
            for name in helium.PROPERTIES:
                a, b = getattr(result, name), row[name][0]
                assert a == b or (math.isnan(a) and math.isnan(b)), f"{where}: {name}"
        else:
            seen["States"] += 1
            check_states(model, result, units)
    # The run reached every outcome, so each check above was exercised.
    assert all(seen.values()), seen


def test_a_number_raises_what_its_one_element_array_row_fails_with(model):
    rng = random.Random(SEED + 1)
    for _ in range(CASES // 3):
        first, second, saturated = rng.choice(helium._core._entries)
        arguments = {first: random_number(rng, first)}
        if second is not None:
            arguments[second] = random_number(rng, second)
        if saturated is not None:
            arguments["saturated"] = saturated
        kind, scalar = outcome(lambda: helium.state(model, **arguments))
        arrays = {k: ([v] if k in (first, second) else v) for k, v in arguments.items()}
        array_kind, array = outcome(lambda: helium.state(model, **arrays))
        if kind == "raised" and not isinstance(scalar, helium.StateError):
            # An argument error is the same on both paths.
            assert array_kind == "raised" and type(array) is type(scalar) and str(array) == str(scalar), arguments
        elif kind == "raised":
            assert array_kind == "value" and array.error[0] == scalar.kind, arguments
            assert np.array_equal(array.errors[0].limits, scalar.limits, equal_nan=True), arguments
        else:
            assert array_kind == "value" and array.ok[0], arguments


OTHER_CALLS = [
    lambda m, r, v: helium.saturated(m, **{r.choice(["T", "p"]): v("T")}, phase=r.choice(["liquid", "vapour", "x", 2])),
    lambda m, r, v: helium.saturation_pressure(m, v("T"), units=r.choice([None, "si", "x"])),
    lambda m, r, v: helium.isobar(m, v("p"), v("T"), v("T"), r.choice([50.0, 200.0, 0.0, -1.0, math.nan, "1", 1e-300])),
    lambda m, r, v: helium.isotherm(m, v("T"), v("p"), v("p"), r.choice([5.0, 30.0, 0.0, math.inf, None])),
    lambda m, r, v: helium.saturation_table(m, v("T"), v("T"), r.choice([0.5, 0.0, -0.1]),
                                            saturated=r.choice(["liquid", "vapour", "solid", None])),
    lambda m, r, v: helium.convert(r.choice(["pressure", "T", "rho", "colour", 3]), v("p"),
                                   r.choice(["metric", "si", "x"]), r.choice(["engineering", None])),
    lambda m, r, v: helium.unit_labels(r.choice(["metric", "si", "engineering", "cgs", None, 1])),
    lambda m, r, v: m.with_units(r.choice(["si", "metric", "x", None, 1])),
    lambda m, r, v: helium.state(m, p=r.uniform(0.1, 1), T=r.uniform(3, 300)).in_units(r.choice(["si", "x", None, 2])),
]


def test_the_other_entries_give_a_result_or_a_documented_error(model):
    rng = random.Random(SEED + 2)
    for case in range(CASES // 3):
        call = rng.choice(OTHER_CALLS)
        outcome(lambda: call(model, rng, lambda name: random_value(rng, name)))


def test_a_call_of_more_rows_than_the_limit_is_refused_before_any_allocation(model):
    # 10,001 x 10,000 rows: a hundred million and ten thousand, just past the limit.
    p = np.linspace(0.1, 1.0, 10_001)[:, None]
    T = np.linspace(10.0, 300.0, 10_000)
    tracemalloc.start()
    try:
        with pytest.raises(ValueError, match="split the inputs") as raised:
            helium.state(model, p=p, T=T)
        _, peak = tracemalloc.get_traced_memory()
    finally:
        tracemalloc.stop()
    assert f"{helium.MAX_ROWS:,}" in str(raised.value) and "100,010,000 rows" in str(raised.value)
    assert peak < 1_000_000  # bytes: nothing of the 100 million rows was allocated
    # One input of 2e8 rows (a broadcast view, nothing allocated) against a number.
    with pytest.raises(ValueError, match="200,000,000 rows"):
        helium.state(model, p=np.broadcast_to(0.1, (20_000, 10_000)), T=300.0)


# Run in a child whose address space has room for a few thread stacks only: the call still
# gives every row, the same as on one thread.
THREADS_REFUSED = r"""
import resource, threading, numpy as np, helium
model = helium.Model.standard()
T = np.linspace(3.0, 300.0, 200 * 512)
serial = helium.state(model, p=0.1, T=T)
with open("/proc/self/status") as status:
    size = next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmSize:"))
resource.setrlimit(resource.RLIMIT_AS, (size + 400 * 2**20, resource.getrlimit(resource.RLIMIT_AS)[1]))
started, hold = [], threading.Event()
try:  # the limit leaves no room for 200 threads (8 MB of stack each)
    for _ in range(200):
        thread = threading.Thread(target=hold.wait)
        thread.start()
        started.append(thread)
    refused = False
except RuntimeError:
    refused = True
hold.set()
for thread in started:
    thread.join()
threaded = helium.state(model, p=0.1, T=T, threads=200)
same = all(np.array_equal(serial[n], threaded[n], equal_nan=True) for n in helium.PROPERTIES)
print(refused, same, int(threaded.ok.sum()))
"""


def test_threads_the_system_refuses_leave_their_rows_to_the_threads_that_started(tmp_path):
    if resource.getrlimit(resource.RLIMIT_AS)[1] != resource.RLIM_INFINITY:
        pytest.skip("the address space is limited already")
    done = subprocess.run([sys.executable, "-c", THREADS_REFUSED], capture_output=True, text=True,
                          cwd=tmp_path, timeout=300)
    assert done.returncode == 0, done.stderr
    refused, same, rows = done.stdout.split()
    assert refused == "True", "the address-space limit did not stop threads: the test proves nothing"
    assert same == "True" and int(rows) > 100_000
