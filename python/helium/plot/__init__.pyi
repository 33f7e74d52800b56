"""Type information for helium.plot (matplotlib charts of the module's states)."""

from typing import Any, Optional, Sequence, Union

import numpy as np
import numpy.typing as npt

from helium import Model, State

__all__: list[str]

_Units = Optional[str]
_Size = tuple[float, float]
_Numbers = Union[float, Sequence[float], npt.NDArray[Any]]
# matplotlib's Axes and Figure (matplotlib is imported only when a chart is drawn).
_Axes = Any
_Figure = Any

QUALITIES: tuple[float, ...]

def saturation_curve(model: Optional[Model], points: int = 200,
                     units: _Units = None) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.float64]]: ...
def lambda_line(model: Optional[Model], points: int = 60,
                units: _Units = None) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.float64]]: ...
def melting_curve(model: Optional[Model], points: int = 120,
                  units: _Units = None) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.float64]]: ...
def phase_diagram(model: Optional[Model] = None, *, ax: _Axes = None, units: _Units = None,
                  states: Optional[Sequence[Union[State, tuple[float, float]]]] = None,
                  T_max: Optional[float] = None, size: _Size = (7, 5)) -> _Figure: ...
def ts_diagram(model: Optional[Model] = None, *, pressures: Optional[_Numbers] = None,
               T_max: Optional[float] = None, ax: _Axes = None, units: _Units = None,
               qualities: _Numbers = ..., size: _Size = (7, 5)) -> _Figure: ...
def ph_diagram(model: Optional[Model] = None, *, temperatures: Optional[_Numbers] = None,
               ax: _Axes = None, units: _Units = None, qualities: _Numbers = ...,
               size: _Size = (7, 5)) -> _Figure: ...
def along_isobar(model: Optional[Model] = None, property: str = "isobaric_heat_capacity",
                 pressures: Optional[_Numbers] = None, *, T_start: Optional[float] = None,
                 T_stop: Optional[float] = None, points: int = 400, log_T: bool = True,
                 ax: _Axes = None, units: _Units = None, size: _Size = (7, 5)) -> _Figure: ...
def along_saturation(model: Optional[Model] = None, property: str = "density", *,
                     points: int = 200, ax: _Axes = None, units: _Units = None,
                     size: _Size = (7, 5)) -> _Figure: ...
