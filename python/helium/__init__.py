"""Thermodynamic and transport properties of helium-4, 2 to 1500 K, up to 100 MPa.

    >>> import helium
    >>> helium.state(p=0.1, T=300).density               # mol/L, the reference model
    >>> helium.state(p=[0.1, 1, 10], T=300)               # a columnar States
    >>> model = helium.Model.standard()                   # the console program's own numbers
    >>> helium.state(model, p=0.1, T=300)

Two models: the reference equation of helium-4 (Model.reference(), the default of every call
that names none, the most accurate) and the coefficient file's equation (Model.standard(), the
console program's numbers, for comparison with it).

Inputs and outputs are in one unit system, chosen per call (units=) or per model
(Model(path, units=...), model.with_units(...)):

    metric (default)  MPa, K, mol/L, J/mol, J/(mol K), m/s, uPa s, mW/(m K)
    si                Pa, K, kg/m3, J/kg, J/(kg K), m/s, Pa s, W/(m K)
    engineering       psia, F, lb/ft3, BTU/lb, BTU/(lb F), ft/s, 1e-5 lb/(ft s), BTU/(ft hr F)

Each of p, T, rho, h (with e and the latent heat) and s (with cv and cp) can have its own unit on
top of the system: units="metric,p=bar,T=degC,h=kJ/kg", or the dict {"system": "metric",
"p": "bar", "T": "degC"}; helium.UNIT_CHOICES lists them. A chosen unit converts exactly.

helium.unit_labels(units) names the unit of every property. The numbers are the C++ library's
(helium/properties.hpp), converted as helium-props converts its columns.
"""

# The module's own names only: what it imports is kept under private names.
import enum as _enum
import collections as _collections
import functools as _functools
import numbers as _numbers

import numpy as _np

from ._errors import (
    CoefficientFileError,
    CoefficientFileFormatError,
    CoefficientFileNotFoundError,
    CoefficientFileReadError,
    StateError,
)
from . import _core
from ._core import FixedPoint, Model, State, convert, unit_labels

__version__ = _core.__version__

__all__ = [
    "CoefficientFileError",
    "CoefficientFileFormatError",
    "CoefficientFileNotFoundError",
    "CoefficientFileReadError",
    "ERROR_KINDS",
    "FixedPoint",
    "MAX_ROWS",
    "Model",
    "PROPERTIES",
    "Phase",
    "State",
    "StateError",
    "States",
    "UNIT_CHOICES",
    "UNIT_SYSTEMS",
    "convert",
    "default_model",
    "isobar",
    "isotherm",
    "Saturation",
    "saturated",
    "saturation",
    "saturation_pressure",
    "lambda_temperature",
    "lambda_line_melting_end",
    "its90_temperature",
    "its90_pressure",
    "saturation_table",
    "saturation_temperature",
    "state",
    "unit_labels",
]

PROPERTIES = _core._fields
"""The property names: helium-props' twelve columns in its order, then the derived quantities."""
UNIT_SYSTEMS = _core._unit_systems
UNIT_CHOICES = _core._unit_choices
ERROR_KINDS = _core._error_kind_names
MAX_ROWS = _core._max_rows
"""The most rows one helium.state call computes (1e8, about 17 GB of results): split larger
inputs into several calls."""
_PHASE_NAMES = _np.array(_core._phase_names + ("",))
_KIND_NAMES = _np.array(ERROR_KINDS + ("",))


class _PhaseName(str, _enum.Enum):
    def __str__(self):
        return self.value


# The C++ interface's phases: LIQUID, VAPOUR, SUPERCRITICAL, SATURATED_LIQUID, SATURATED_VAPOUR,
# GAS, MIXTURE.
Phase = _PhaseName("Phase", [(name.upper().replace(" ", "_"), name) for name in _core._phase_names])
Phase.__doc__ = "The phase of a state; each member equals its name as a string (State.phase)."
Phase.__module__ = __name__


# (keywords in the order given, saturated) -> (entry index, first keyword, second keyword).
_DISPATCH = {}
for _index, (_first, _second, _saturated) in enumerate(_core._entries):
    _names = (_first,) if _second is None else (_first, _second)
    for _order in {_names, _names[::-1]}:
        _DISPATCH[(_order, _saturated)] = (_index, _first, _second)
    if _saturated == "vapour":
        for _order in {_names, _names[::-1]}:
            _DISPATCH[(_order, "vapor")] = (_index, _first, _second)


def _entry_list():
    lines = []
    for first, second, saturated in _core._entries:
        given = f"{first}=..." if second is None else f"{first}=..., {second}=..."
        lines.append(given + (f", saturated={saturated!r}" if saturated else ""))
    return "; ".join(lines)


def _threads(threads):
    """threads= as the number of threads to start, checked alike on every path."""
    if threads is None:
        return 1
    if isinstance(threads, bool) or not isinstance(threads, _numbers.Integral):
        raise TypeError(f"threads must be an int, not {type(threads).__name__}")
    if threads < 1:
        raise ValueError(f"threads must be at least 1, not {threads}")
    # No call has more blocks of rows than MAX_ROWS, so more threads would never start.
    return int(min(threads, MAX_ROWS))


def _is_scalar(value):
    return isinstance(value, _numbers.Real) and not isinstance(value, (bool, _np.bool_))


def _too_large(name):
    return f"{name} holds an integer too large for a double (above 1.8e308)"


def _scalar(name, value):
    """A real number as the double the library takes."""
    try:
        return float(value)
    except OverflowError:
        raise ValueError(_too_large(name)) from None


def _as_array(name, value):
    """A numeric input as a float array, or a clear TypeError/ValueError."""
    if value is None or isinstance(value, (str, bytes, bool, _np.bool_)):
        raise TypeError(f"{name} must be a number or an array of numbers, not {type(value).__name__}")
    try:
        array = _np.asarray(value)
    except (TypeError, ValueError) as error:
        raise TypeError(f"{name} must be a number or an array of numbers: {error}") from None
    if array.dtype.kind == "O":
        # Python integers beyond a double, or numbers of other types (Fraction) mixed in.
        try:
            array = _np.asarray(value, dtype=_np.float64)
        except OverflowError:
            raise ValueError(_too_large(name)) from None
        except (TypeError, ValueError):
            raise TypeError(f"{name} must hold real numbers, not {array.dtype}") from None
    if array.dtype.kind not in "iuf":
        raise TypeError(f"{name} must hold real numbers, not {array.dtype}")
    if array.ndim == 0 and isinstance(value, _np.ndarray):
        raise ValueError(f"{name} is a 0-d array: pass a number (float(x)) or a 1-d array")
    if array.ndim == 0 and not _is_scalar(value):
        raise TypeError(f"{name} must be a real number or an array of them, not {type(value).__name__}")
    if array.size == 0:
        raise ValueError(f"{name} is an empty array")
    return array.astype(_np.float64, copy=False)


def _checked_rows(shape):
    """The number of rows of a call, refused before anything is allocated beyond MAX_ROWS."""
    rows = 1
    for extent in shape:
        rows *= int(extent)
    if rows > MAX_ROWS:
        raise ValueError(
            f"{rows:,} rows are more than one call computes (helium.MAX_ROWS = {MAX_ROWS:,}, "
            f"about 17 GB of results): split the inputs into calls of at most that many rows"
        )
    return rows


def _aliased(inputs):
    """The inputs with d= (the letter of helium-props) read as rho=."""
    if "d" not in inputs:
        return inputs
    if "rho" in inputs:
        raise TypeError("helium.state takes rho= or its alias d=, not both")
    return {("rho" if name == "d" else name): value for name, value in inputs.items()}


class _FailureList:
    """The failed rows of an unpickled States: (row, StateError) pairs, as _core keeps them."""

    def __init__(self, items):
        self._items = list(items)

    def __len__(self):
        return len(self._items)

    def items(self):
        return list(self._items)


class States:
    """Many states in columns: one numpy array per property, in the shape of the inputs.

    Attributes: every name of helium.PROPERTIES (NaN in failed rows), phase (strings, "" in
    failed rows), error (the error kind, "" in computed rows), ok (bool), units, shape.
    errors is a dict {index: StateError} of the failed rows. to_csv() gives helium-props' CSV
    text of the rows, to_pandas() a DataFrame (needs pandas).
    """

    def __init__(self, columns, phase_codes, error_codes, failures, shape, units):
        self._columns = {name: column.reshape(shape) for name, column in columns.items()}
        self._phase_codes = phase_codes.reshape(shape)
        self._error_codes = error_codes.reshape(shape)
        self._failures = failures
        self.shape = tuple(shape)
        self.units = units

    def __reduce__(self):
        columns = {name: column.ravel() for name, column in self._columns.items()}
        return (States, (columns, self._phase_codes.ravel(), self._error_codes.ravel(),
                         _FailureList(self._failures.items()), self.shape, self.units))

    def __getattr__(self, name):
        columns = self.__dict__.get("_columns", {})
        if name in columns:
            return columns[name]
        raise AttributeError(f"'States' object has no attribute {name!r}")

    def __getitem__(self, name):
        if name in self._columns:
            return self._columns[name]
        if name in ("phase", "error"):
            return getattr(self, name)
        raise KeyError(name)

    def __dir__(self):
        return sorted(set(super().__dir__()) | set(self._columns))

    def __len__(self):
        return self.shape[0] if self.shape else 1

    @property
    def size(self):
        return int(_np.prod(self.shape, dtype=_np.int64))

    @property
    def phase(self):
        return _PHASE_NAMES[self._phase_codes]

    @property
    def error(self):
        return _KIND_NAMES[self._error_codes]

    @property
    def ok(self):
        return self._error_codes < 0

    @property
    def errors(self):
        """{index: StateError} of the failed rows (index a tuple for multi-dimensional results)."""
        if len(self.shape) <= 1:
            return dict(self._failures.items())
        return {
            tuple(int(i) for i in _np.unravel_index(row, self.shape)): error
            for row, error in self._failures.items()
        }

    def as_dict(self):
        """The columns, phase and error as a dict of arrays."""
        result = dict(self._columns)
        result["phase"] = self.phase
        result["error"] = self.error
        return result

    def to_csv(self):
        """The rows as helium-props --format csv writes them (flattened): a heading line, then
        per row the columns in the result's units, the phase and the error's text; a failed row
        shows its inputs in their columns."""
        values = _np.column_stack([_np.ravel(self._columns[name]) for name in PROPERTIES])
        return _core._csv(self.units, values, _np.ravel(self._phase_codes), self._failures)

    def to_pandas(self):
        """A pandas DataFrame with a column per property, phase and error (1-d results are
        rows; others are flattened)."""
        try:
            import pandas
        except ImportError as error:
            raise ImportError(
                "States.to_pandas() needs pandas, which is not installed; "
                "as_dict() gives the same columns as numpy arrays"
            ) from error
        return pandas.DataFrame({name: _np.ravel(column) for name, column in self.as_dict().items()})

    def __repr__(self):
        failed = len(self._failures)
        return f"<States shape={self.shape} units={self.units!r}, {failed} failed>"


def _units_name(model, units):
    # The text that names the units as the result's own: "metric,p=bar" for a dict too.
    return model.units if units is None else _core._units_text(units)


@_functools.lru_cache(maxsize=None)
def default_model():
    """The model of a call that names none: the reference equation of helium-4 over the
    standard coefficient file (Model.reference()), made once."""
    return Model.reference()


def state(model=None, *, units=None, threads=None, saturated=None, **inputs):
    """A state, or many, from two properties given by keyword, of the model given (without
    one, default_model(): the reference equation of helium-4).

    helium.state(model, p=0.1, T=300)                 pressure and temperature
    helium.state(model, p=1, rho=10)                  pressure and density (d= is rho=)
    helium.state(model, rho=10, T=20)                 density and temperature
    helium.state(model, T=4.2, saturated="liquid")    saturated liquid (or "vapour") at T
    helium.state(model, p=0.1, saturated="vapour")    saturated vapour (or "liquid") at p
    helium.state(model, p=0.1, h=100)                 pressure and enthalpy
    helium.state(model, p=0.1, s=20)                  pressure and entropy
    helium.state(model, p=0.1, e=50)                  pressure and internal energy
    helium.state(model, rho=10, e=50)                 density and internal energy
    helium.state(model, T=4.2, h=10)                  temperature and enthalpy
    helium.state(model, T=4.2, s=20)                  temperature and entropy
    helium.state(model, rho=10, h=50)                 density and enthalpy
    helium.state(model, rho=10, s=20)                 density and entropy
    helium.state(model, h=100, s=20)                  enthalpy and entropy
    helium.state(model, p=0.1, x=0.5)                 mixture of quality x at p
    helium.state(model, T=4.2, x=0.5)                 mixture of quality x at T

    Inputs are in the call's unit system (units=, else the model's; metric by default: p in
    MPa, T in K, rho in mol/L, h and e in J/mol, s in J/(mol K), x the vapour mass fraction),
    h, e and s from the model's zero (model.with_zero()). Where two states share (T, h) or
    (T, s) the least dense is given, where two share (rho, h) the coldest.
    A two-phase input gives a mixture (phase "mixture"), with NaN where it has no value.
    Numbers give a State, or raise helium.StateError. Arrays (or lists) broadcast like numpy
    and give a States: failed rows hold NaN and their error, and no exception is raised for
    them. threads=N splits large arrays over N threads (fewer when the system starts fewer:
    the results are the same). A call of more than helium.MAX_ROWS rows raises ValueError.
    """
    if model is None:
        model = default_model()
    if not isinstance(model, Model):
        raise TypeError(f"the first argument must be a helium.Model, not {type(model).__name__}")
    if saturated is not None and not isinstance(saturated, str):
        raise TypeError(f"saturated must be 'liquid' or 'vapour', not {type(saturated).__name__}")
    if saturated is not None and saturated not in ("liquid", "vapour", "vapor"):
        raise ValueError(f"saturated must be 'liquid' or 'vapour', not {saturated!r}")
    thread_count = _threads(threads)
    inputs = _aliased(inputs)
    found = _DISPATCH.get((tuple(inputs), saturated))
    if found is None:
        given = ", ".join(f"{name}=" for name in inputs) or "no inputs"
        if saturated is not None:
            given += f", saturated={saturated!r}"
        raise TypeError(f"helium.state takes one of: {_entry_list()}; got {given}")
    index, first, second = found
    a = inputs[first]
    b = 0.0 if second is None else inputs[second]
    if _is_scalar(a) and _is_scalar(b):
        return _core._state(model, index, _scalar(first, a), _scalar(second, b), units)
    first_array = _as_array(first, a)
    if second is None:
        shape = first_array.shape
        _checked_rows(shape)
        arrays = (_np.ascontiguousarray(first_array.ravel()), None)
    else:
        second_array = _as_array(second, b)
        try:
            shape = _np.broadcast_shapes(first_array.shape, second_array.shape)
        except ValueError:
            raise ValueError(
                f"{first} and {second} cannot be broadcast together: shapes "
                f"{first_array.shape} and {second_array.shape}"
            ) from None
        _checked_rows(shape)
        arrays = tuple(
            _np.ascontiguousarray(_np.broadcast_to(x, shape).ravel()) for x in (first_array, second_array)
        )
    result = _core._states(model, index, arrays[0], arrays[1], units, thread_count)
    return States(*result, shape, _units_name(model, units))


def saturated(model=None, *, T=None, p=None, phase="liquid", units=None):
    """The saturated liquid or vapour (phase="liquid" or "vapour") at a temperature T or a
    pressure p (exactly one; numbers or arrays), as helium.state(model, T=..., saturated=phase)."""
    if (T is None) == (p is None):
        raise TypeError("helium.saturated takes exactly one of T= and p=")
    given = {"T": T} if p is None else {"p": p}
    return state(model, saturated=phase, units=units, **given)


Saturation = _collections.namedtuple("Saturation", ["liquid", "vapour"])
Saturation.__doc__ = "The saturated liquid and vapour at one temperature: States or States."


def saturation(model=None, *, T=None, p=None, units=None):
    """Both saturated states at a temperature T or a pressure p (exactly one; numbers or
    arrays): Saturation(liquid, vapour), each as helium.saturated gives it, at the same
    temperature, the liquid the denser."""
    if (T is None) == (p is None):
        raise TypeError("helium.saturation takes exactly one of T= and p=")
    given = {"T": T} if p is None else {"p": p}
    return Saturation(
        state(model, saturated="liquid", units=units, **given),
        state(model, saturated="vapour", units=units, **given),
    )


def _number(name, value):
    if not _is_scalar(value):
        raise TypeError(f"{name} must be a number, not {type(value).__name__}")
    return _scalar(name, value)


def isobar(model, p, T_start, T_stop, T_step, *, units=None):
    """The isobar at p from T_start in steps of T_step while the temperature does not pass
    T_stop (by more than a part in 1e9); the first row is always there. Numbers in the call's units.
    Where it crosses the saturation curve the saturated liquid then vapour at p are inserted at
    their temperature (two rows more than the steps).
    Returns a States (failed rows NaN); a step that is not positive, a descending range or more than 1,000,000 rows
    raise helium.StateError (kind "invalid table")."""
    values = [_number(n, v) for n, v in (("p", p), ("T_start", T_start), ("T_stop", T_stop), ("T_step", T_step))]
    result = _core._isobar(model, *values, units)
    return States(*result, (len(result[1]),), _units_name(model, units))


def saturation_table(model, T_start, T_stop, T_step, *, saturated="liquid", units=None):
    """The saturated liquid (or vapour: saturated="vapour") from T_start in steps of T_step while
    the temperature does not pass T_stop, as isobar() steps. Returns a States."""
    if not isinstance(saturated, str):
        raise TypeError(f"saturated must be 'liquid' or 'vapour', not {type(saturated).__name__}")
    values = [_number(n, v) for n, v in (("T_start", T_start), ("T_stop", T_stop), ("T_step", T_step))]
    result = _core._saturation_table(model, *values, saturated, units)
    return States(*result, (len(result[1]),), _units_name(model, units))


def isotherm(model, T, p_start, p_stop, p_step, *, units=None):
    """The isotherm at T from p_start in steps of p_step while the pressure does not pass p_stop
    (by more than a part in 1e9); the first row is always there. Numbers in the call's units
    (an engineering pressure converts as the tables' do). Where it crosses the saturation curve
    the saturated vapour then liquid at T are inserted at their pressure. Returns a States (failed rows NaN); a
    step that is not positive or more than 1,000,000 rows raise helium.StateError (kind
    "invalid table")."""
    values = [_number(n, v) for n, v in (("T", T), ("p_start", p_start), ("p_stop", p_stop), ("p_step", p_step))]
    result = _core._isotherm(model, *values, units)
    return States(*result, (len(result[1]),), _units_name(model, units))


def lambda_temperature(model, p, *, units=None):
    """The lambda line's temperature at a pressure p, in the call's units: the boundary below
    which the liquid is superfluid (He II), from the model's lambda point on its saturation
    curve (model.lambda_point) to the melting curve at 3.0119 MPa and 1.762 K. Raises
    helium.StateError outside that range."""
    return _core._lambda_temperature(model, _number("p", p), units)


lambda_line_melting_end = _core.lambda_line_melting_end
its90_temperature = _core.its90_temperature
its90_pressure = _core.its90_pressure


def saturation_pressure(model, T, *, units=None):
    """The saturation pressure at a temperature T of the saturated range, in the call's units.
    A number gives a float or raises helium.StateError; an array gives an array of that shape
    with NaN where there is none."""
    return _of_number_or_array(_core._saturation_pressure, model, "T", T, units)


def _of_number_or_array(function, model, name, x, units):
    """function(model, x, units) of a number (raising helium.StateError where there is none), or
    of each element of an array, NaN where there is none."""
    if _is_scalar(x):
        return function(model, _number(name, x), units)
    given = _as_array(name, x)
    out = _np.empty(given.shape)
    for index, value in _np.ndenumerate(given):
        try:
            out[index] = function(model, float(value), units)
        except StateError:
            out[index] = _np.nan
    return out


def saturation_temperature(model=None, p=None, *, units=None):
    """The saturation temperature of a pressure p of the saturated range, in the call's units
    (without a model, default_model()). A number gives a float or raises helium.StateError; an
    array gives an array of that shape with NaN where there is none; helium.saturation_temperature(p)
    takes the default model."""
    if p is None and not isinstance(model, Model):
        model, p = None, model
    if model is None:
        model = default_model()
    if p is None:
        raise TypeError("helium.saturation_temperature needs a pressure p")
    return _of_number_or_array(_core._saturation_temperature, model, "p", p, units)
