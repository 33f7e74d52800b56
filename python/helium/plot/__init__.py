"""Charts of helium-4 from the module's own states (matplotlib, imported when a chart is drawn).

    import helium, helium.plot
    figure = helium.plot.phase_diagram()            # the reference model (helium.default_model())
    figure = helium.plot.phase_diagram(helium.Model.standard())  # the coefficient file's
    figure.savefig("phase.png")

Every chart returns its matplotlib Figure, draws into ax= when given, and takes units= like the
rest of the module (the model's units when omitted). The command line is
`python3 -m helium.plot CHART -o FILE` (python3 -m helium.plot --help).

The T-s and p-h charts draw the saturation dome from the saturated liquid and vapour states and
lines of constant quality inside it from the mixtures helium.state(model, T=..., x=...) gives.
"""

import numpy as _np

import helium as _helium

__all__ = ["QUALITIES", "along_isobar", "along_saturation", "lambda_line", "melting_curve",
           "ph_diagram", "phase_diagram", "saturation_curve", "ts_diagram"]

# The qualities of the lines inside the dome.
QUALITIES = (0.1, 0.3, 0.5, 0.7, 0.9)
# The lines a chart draws when none are given, in MPa and K (converted to the chart's units).
_ISOBARS_MPA = (0.01, 0.05, 0.1, 0.2, 0.5, 1.0, 5.0)
_ISOTHERMS_K = (2.5, 3.5, 4.2, 5.0, 5.2, 6.0, 8.0, 12.0)
_TS_TOP_K = 20.0

_NAMES = {
    "pressure": "pressure",
    "temperature": "temperature",
    "density": "density",
    "internal_energy": "internal energy",
    "enthalpy": "enthalpy",
    "entropy": "entropy",
    "isochoric_heat_capacity": "cv",
    "isobaric_heat_capacity": "cp",
    "sound_speed": "speed of sound",
    "viscosity": "viscosity",
    "thermal_conductivity": "thermal conductivity",
    "dielectric_constant": "dielectric constant",
    "quality": "quality",
    "z": "compressibility factor",
    "joule_thomson": "Joule-Thomson coefficient",
    "isothermal_compressibility": "isothermal compressibility",
    "volume_expansivity": "volume expansivity",
    "thermal_diffusivity": "thermal diffusivity",
    "prandtl_number": "Prandtl number",
    "latent_heat": "latent heat",
    "surface_tension": "surface tension",
}


def _pyplot():
    try:
        import matplotlib.pyplot as pyplot
    except ImportError as error:
        raise ImportError("helium.plot needs matplotlib (Debian: python3-matplotlib)") from error
    return pyplot


def _model(model):
    if model is None:
        return _helium.default_model()
    if not isinstance(model, _helium.Model):
        raise TypeError(f"model must be a helium.Model, not {type(model).__name__}")
    return model


def _units(model, units):
    units = model.units if units is None else units
    if units not in _helium.UNIT_SYSTEMS:
        raise ValueError(f"unknown unit system {units!r} (one of {', '.join(_helium.UNIT_SYSTEMS)})")
    return units


def _title(model, what):
    """A chart's title, naming the reference equation when the chart is its."""
    return f"helium-4{' (reference equation)' if model.is_reference else ''}: {what}"


def _axes(ax, size):
    if ax is None:
        figure, ax = _pyplot().subplots(figsize=size, layout="constrained")
        return figure, ax
    if not hasattr(ax, "get_figure"):
        raise TypeError(f"ax must be a matplotlib Axes, not {type(ax).__name__}")
    return ax.get_figure(), ax


def _label(name, units):
    unit = _helium.unit_labels(units)[name]
    text = _NAMES[name]
    return text if unit == "-" else f"{text} ({unit})"


def _in(name, values, units):
    """Library numbers (MPa, K, mol/L, ...) in `units`, converted by the module."""
    return _helium.convert(name, _np.asarray(values, dtype=float), "metric", units)


def _property(name):
    if name not in _helium.PROPERTIES:
        raise ValueError(f"unknown property {name!r} (one of {', '.join(_helium.PROPERTIES)})")
    return name


def _numbers(name, values):
    array = _np.atleast_1d(_np.asarray(values, dtype=float))
    if array.ndim != 1 or array.size == 0:
        raise ValueError(f"{name} must be a number or a non-empty list of numbers")
    return array


def _given_or_default(name, values, default, quantity, units):
    """The lines asked for, in `units`, or the default ones (library units) converted."""
    if values is None:
        return _in(quantity, default, units)
    return _numbers(name, values)


def _computed(line, what):
    """A line that has at least one state; a request wholly outside the range is an error."""
    if not line.ok.any():
        first = next(iter(line.errors.values()))
        raise ValueError(f"{what} has no state in the range: {first}")
    return line


def _log_temperature_axis(ax):
    """A log temperature axis labelled at 1, 2, 3 and 5 of every decade, so that 2-10 K reads."""
    import matplotlib.ticker as ticker

    ax.set_xscale("log")
    ax.xaxis.set_major_locator(ticker.LogLocator(base=10, subs=(1.0, 2.0, 3.0, 5.0)))
    ax.xaxis.set_major_formatter(ticker.FuncFormatter(lambda value, _: f"{value:g}"))
    ax.xaxis.set_minor_formatter(ticker.NullFormatter())


def _liquid_vapour_steps(phases):
    """The indices i where the phase steps between liquid and vapour from row i to row i + 1."""
    liquid = _np.isin(phases, ("liquid", "saturated liquid"))
    vapour = _np.isin(phases, ("vapour", "saturated vapour"))
    return _np.flatnonzero((liquid[:-1] & vapour[1:]) | (vapour[:-1] & liquid[1:]))


def saturation_curve(model, points=200, units=None):
    """(T, p) of the saturation curve from the lowest to the highest saturation temperature,
    both in `units`: the saturated vapour states of the module."""
    model = _model(model)
    units = _units(model, units)
    T = _in("temperature", _np.linspace(model.lowest_saturation_temperature_k,
                                       model.highest_saturation_temperature_k, points), units)
    states = _helium.state(model, T=T, saturated="vapour", units=units)
    return T, states.pressure


def melting_curve(model, points=120, units=None):
    """(T, p) of the melting curve up to the highest pressure, both in `units`: the melting
    temperature the library names when it refuses a state as solid at the lowest temperature."""
    model = _model(model)
    units = _units(model, units)
    pressures = _np.geomspace(1.0, model.highest_pressure_mpa, points)
    states = _helium.state(model, p=pressures, T=model.lowest_temperature_k, units="metric")
    solid = [(i, e.lower_limit) for i, e in states.errors.items() if e.kind == "solid"]
    if not solid:
        return _np.array([]), _np.array([])
    rows, melting = map(_np.array, zip(*solid))
    return _in("temperature", melting, units), _in("pressure", pressures[rows], units)


def lambda_line(model, points=60, units=None):
    """(T, p) of the lambda line from the model's lambda point on its saturation curve to the
    melting curve, both in `units`."""
    model = _model(model)
    units = _units(model, units)
    top = _helium.lambda_line_melting_end().pressure_mpa
    p = _np.geomspace(model.lambda_point.pressure_mpa, top, points)
    T = _np.array([_helium.lambda_temperature(model, x, units="metric") for x in p])
    return _in("temperature", T, units), _in("pressure", p, units)



def phase_diagram(model=None, *, ax=None, units=None, states=None, T_max=None, size=(7, 5)):
    """Pressure against temperature (log-log): the saturation curve up to its highest point
    (the critical end of the range), the melting curve, the lambda point (model.lambda_point)
    and the lambda line, with superfluid helium (He II) below it shaded, the range limits, and
    optional states to mark (a sequence of helium.State or (T, p) pairs in `units`)."""
    model = _model(model)
    units = _units(model, units)
    figure, ax = _axes(ax, size)
    T_sat, p_sat = saturation_curve(model, units=units)
    T_melt, p_melt = melting_curve(model, units=units)
    T_low, T_high = _in("temperature", [min(model.lowest_temperature_k,
                                            model.lowest_saturation_temperature_k),
                                        model.highest_temperature_k], units)
    T_right = T_high if T_max is None else float(T_max)
    p_top = _in("pressure", [model.highest_pressure_mpa], units)[0]
    p_bottom = p_sat[0] / 10
    ax.plot(T_sat, p_sat, color="tab:blue", label="saturation")
    ax.plot(T_sat[-1], p_sat[-1], "o", color="tab:red", label="highest saturation state")
    if len(T_melt):
        ax.plot(T_melt, p_melt, color="tab:gray", label="melting")
        ax.fill_betweenx(p_melt, T_low, T_melt, color="tab:gray", alpha=0.15, label="solid")
    lambda_point = model.lambda_point
    T_lambda = _in("temperature", [lambda_point.temperature_k], units)[0]
    p_lambda = _in("pressure", [lambda_point.pressure_mpa], units)[0]
    # He II: left of the saturation curve below the lambda point's pressure, left of the lambda
    # line above it.
    T_line, p_line = lambda_line(model, units=units)
    below = T_sat < T_lambda
    ax.fill_betweenx(_np.concatenate([p_sat[below], p_line]), T_low,
                     _np.concatenate([T_sat[below], T_line]), color="tab:orange", alpha=0.2,
                     label="superfluid He II")
    ax.plot(T_line, p_line, color="tab:orange", linewidth=1.5, label="lambda line")
    ax.plot(T_lambda, p_lambda, "D", color="tab:orange", label="lambda point")
    ax.axhline(p_top, color="black", linestyle="--", linewidth=1, label="range limits")
    T_single = _in("temperature", [model.lowest_temperature_k], units)[0]
    for T_limit in (T_single, T_high):
        if T_limit <= T_right:
            ax.axvline(T_limit, color="black", linestyle="--", linewidth=1)
    for marked in states or ():
        T, p = (marked.temperature, marked.pressure) if hasattr(marked, "pressure") else marked
        ax.plot(T, p, "x", color="black", markersize=8)
    _log_temperature_axis(ax)
    ax.set_yscale("log")
    if units == "engineering":  # degrees F are negative here: a linear axis
        ax.set_xscale("linear")
        ax.set_xlim(T_low - 2, T_right)
    else:
        ax.set_xlim(T_low * 0.95, T_right * 1.05)
    ax.set_ylim(p_bottom, p_top * 2)
    ax.set_xlabel(_label("temperature", units))
    ax.set_ylabel(_label("pressure", units))
    ax.set_title(_title(model, "phase diagram"))
    ax.grid(True, which="both", alpha=0.3)
    ax.legend(loc="lower right", fontsize="small")
    return figure


def _dome(model, units, x_name, points=150):
    T = _in("temperature", _np.linspace(model.lowest_saturation_temperature_k,
                                       model.highest_saturation_temperature_k, points), units)
    liquid = _helium.state(model, T=T, saturated="liquid", units=units)
    vapour = _helium.state(model, T=T, saturated="vapour", units=units)
    return liquid, vapour


def _draw_dome(ax, liquid, vapour, x_name, y_name):
    x = _np.concatenate([liquid[x_name], vapour[x_name][::-1]])
    y = _np.concatenate([liquid[y_name], vapour[y_name][::-1]])
    ax.plot(x, y, color="black", linewidth=1.5, label="saturated liquid and vapour")


def _quality_lines(ax, model, units, qualities, x_name, y_name, points=100):
    """Lines of constant quality inside the dome: the mixtures at the saturation temperatures."""
    T = _in("temperature", _np.linspace(model.lowest_saturation_temperature_k,
                                       model.highest_saturation_temperature_k, points), units)
    for k, x in enumerate(_numbers("qualities", qualities)):
        mixtures = _helium.state(model, T=T, x=x, units=units)
        ax.plot(mixtures[x_name], mixtures[y_name], color="gray", linestyle=":", linewidth=1,
                label="quality 0.1 to 0.9" if k == 0 else f"_quality {x:g}", gid=f"quality {x:g}")


def _lambda_mark(ax, model, units, x_name, y_name):
    """The saturated liquid at the lambda point."""
    liquid = _helium.state(model, T=_in("temperature", [model.lambda_point.temperature_k], units)[0],
                          saturated="liquid", units=units)
    ax.plot(getattr(liquid, x_name), getattr(liquid, y_name), "D", color="tab:orange",
            label="lambda point")


def _isobar_line(model, units, p, T):
    """The states along an isobar at the temperatures T (library units), with the saturated
    liquid and vapour at its saturation temperature put in their place when it has one."""
    p_u = _in("pressure", [p], units)[0]
    T_u = _in("temperature", T, units)
    line = _helium.state(model, p=p_u, T=T_u, units=units)
    if model.lowest_saturation_pressure_mpa <= p <= model.highest_saturation_pressure_mpa:
        try:
            ends = [_helium.state(model, p=p_u, saturated=s, units=units) for s in ("liquid", "vapour")]
        except _helium.StateError:
            ends = []
        return line, ends
    return line, []


def ts_diagram(model=None, *, pressures=None, T_max=None, ax=None, units=None, qualities=QUALITIES,
               size=(7, 5)):
    """Temperature against entropy: the saturation dome with lines of constant quality inside
    it, the lambda point, and isobars up to T_max, computed by helium.state. pressures and
    T_max are in `units` (by default 0.01, 0.05, 0.1, 0.2, 0.5, 1 and 5 MPa up to 20 K); an
    isobar with no state in the range raises ValueError."""
    model = _model(model)
    units = _units(model, units)
    pressures = _given_or_default("pressures", pressures, _ISOBARS_MPA, "pressure", units)
    T_top = _TS_TOP_K if T_max is None else _helium.convert(
        "temperature", _np.array([float(T_max)]), units, "metric")[0]
    figure, ax = _axes(ax, size)
    liquid, vapour = _dome(model, units, "entropy")
    _draw_dome(ax, liquid, vapour, "entropy", "temperature")
    _quality_lines(ax, model, units, qualities, "entropy", "temperature")
    _lambda_mark(ax, model, units, "entropy", "temperature")
    T = _np.geomspace(model.lowest_temperature_k, T_top, 300)
    pressure_unit = _helium.unit_labels(units)["pressure"]
    for p_u in pressures:
        p = _helium.convert("pressure", _np.array([p_u]), units, "metric")[0]
        line, ends = _isobar_line(model, units, p, T)
        _computed(line, f"the isobar at {p_u:g} {pressure_unit}")
        s, t = line.entropy, line.temperature
        if ends:  # the isobar crosses the dome along its saturation temperature
            below = t < ends[0].temperature
            s = _np.concatenate([s[below], [ends[0].entropy, ends[1].entropy], s[~below]])
            t = _np.concatenate([t[below], [ends[0].temperature, ends[1].temperature], t[~below]])
        ax.plot(s, t, linewidth=1, label=f"{p_u:g} {pressure_unit}")
    ax.set_xlabel(_label("entropy", units))
    ax.set_ylabel(_label("temperature", units))
    ax.set_title(_title(model, "temperature-entropy"))
    ax.grid(True, alpha=0.3)
    ax.legend(fontsize="small", title="isobars")
    return figure


def ph_diagram(model=None, *, temperatures=None, ax=None, units=None, qualities=QUALITIES,
               size=(7, 5)):
    """Pressure (log) against enthalpy: the saturation dome with lines of constant quality
    inside it, the lambda point, and isotherms, computed by helium.state. temperatures are in
    `units` (by default 2.5, 3.5, 4.2, 5, 5.2, 6, 8 and 12 K); an isotherm below the highest
    saturation temperature crosses the dome along its saturation pressure, and one with no
    state in the range raises ValueError."""
    model = _model(model)
    units = _units(model, units)
    temperatures = _given_or_default("temperatures", temperatures, _ISOTHERMS_K, "temperature", units)
    figure, ax = _axes(ax, size)
    liquid, vapour = _dome(model, units, "enthalpy")
    _draw_dome(ax, liquid, vapour, "enthalpy", "pressure")
    _quality_lines(ax, model, units, qualities, "enthalpy", "pressure")
    _lambda_mark(ax, model, units, "enthalpy", "pressure")
    p = _np.geomspace(model.lowest_saturation_pressure_mpa / 5, 10.0, 300)
    p_u = _in("pressure", p, units)
    temperature_unit = _helium.unit_labels(units)["temperature"]
    for T_u in temperatures:
        line = _computed(_helium.state(model, p=p_u, T=T_u, units=units),
                         f"the isotherm at {T_u:g} {temperature_unit}")
        h, pressure = line.enthalpy, line.pressure
        try:
            ends = [_helium.state(model, T=T_u, saturated=s, units=units) for s in ("vapour", "liquid")]
        except _helium.StateError:
            ends = []
        if ends:  # the saturated vapour and liquid in place of the step across the dome
            below = pressure < ends[0].pressure
            h = _np.concatenate([h[below], [ends[0].enthalpy, ends[1].enthalpy], h[~below]])
            pressure = _np.concatenate([pressure[below], [ends[0].pressure, ends[1].pressure],
                                        pressure[~below]])
        ax.plot(h, pressure, linewidth=1, label=f"{T_u:g} {temperature_unit}")
    ax.set_yscale("log")
    ax.set_xlabel(_label("enthalpy", units))
    ax.set_ylabel(_label("pressure", units))
    ax.set_title(_title(model, "pressure-enthalpy"))
    ax.grid(True, which="both", alpha=0.3)
    ax.legend(fontsize="small", title="isotherms", loc="upper left", bbox_to_anchor=(1.01, 1))
    return figure


def _broken_at_boiling(model, units, p_u, T, name, line):
    """(T, values) of an isobar with its boiling in place: where the grid steps between liquid
    and vapour, the saturated liquid and vapour at the saturation temperature (when the
    saturated entry gives them) with a gap (NaN) between, so that no line joins the phases."""
    x, y = T, line[name]
    steps = _liquid_vapour_steps(line.phase)
    if not len(steps):
        return x, y
    try:
        ends = [_helium.state(model, p=p_u, saturated=s, units=units) for s in ("liquid", "vapour")]
    except _helium.StateError:
        ends = []
    xs, ys, start = [], [], 0
    for i in steps:
        xs.append(x[start:i + 1])
        ys.append(y[start:i + 1])
        if ends and min(x[i], x[i + 1]) <= ends[0].temperature <= max(x[i], x[i + 1]):
            first, second = ends if line.phase[i] == "liquid" else ends[::-1]
            xs.append([first.temperature, first.temperature, second.temperature])
            ys.append([getattr(first, name), _np.nan, getattr(second, name)])
        else:
            xs.append([(x[i] + x[i + 1]) / 2])
            ys.append([_np.nan])
        start = i + 1
    xs.append(x[start:])
    ys.append(y[start:])
    return _np.concatenate(xs), _np.concatenate(ys)


def along_isobar(model=None, property="isobaric_heat_capacity", pressures=None, *, T_start=None,
                 T_stop=None, points=400, log_T=True, ax=None, units=None, size=(7, 5)):
    """A property against temperature along one or more isobars (pressures, T_start and T_stop
    in `units`; by default 0.1 MPa over the whole temperature range), computed by helium.state.
    An isobar that boils is broken there: the saturated liquid and vapour end its two parts. A
    log temperature axis is labelled at 1, 2, 3 and 5 of each decade; an isobar with no state
    in the range raises ValueError."""
    model = _model(model)
    units = _units(model, units)
    name = _property(property)
    pressures = _given_or_default("pressures", pressures, (0.1,), "pressure", units)
    figure, ax = _axes(ax, size)
    low, high = _in("temperature", [model.lowest_temperature_k, model.highest_temperature_k], units)
    T_start = low if T_start is None else float(T_start)
    T_stop = high if T_stop is None else float(T_stop)
    if not T_start < T_stop:
        raise ValueError(f"T_start ({T_start}) must be below T_stop ({T_stop})")
    grid = _np.geomspace if log_T and T_start > 0 else _np.linspace
    T = grid(T_start, T_stop, int(points))
    pressure_unit = _helium.unit_labels(units)["pressure"]
    for p in pressures:
        line = _computed(_helium.state(model, p=p, T=T, units=units),
                         f"the isobar at {p:g} {pressure_unit}")
        x, y = _broken_at_boiling(model, units, p, T, name, line)
        ax.plot(x, y, label=f"{p:g} {pressure_unit}")
    if grid is _np.geomspace:
        _log_temperature_axis(ax)
    ax.set_xlabel(_label("temperature", units))
    ax.set_ylabel(_label(name, units))
    ax.set_title(_title(model, f"{_NAMES[name]} along isobars"))
    ax.grid(True, which="both", alpha=0.3)
    ax.legend(title="pressure", fontsize="small")
    return figure


def along_saturation(model=None, property="density", *, points=200, ax=None, units=None,
                     size=(7, 5)):
    """A property of the saturated liquid and vapour against temperature, from the lowest to the
    highest saturation temperature, computed by helium.state."""
    model = _model(model)
    units = _units(model, units)
    name = _property(property)
    figure, ax = _axes(ax, size)
    liquid, vapour = _dome(model, units, name, points)
    if _np.array_equal(liquid[name], vapour[name], equal_nan=True):
        # One value for both (latent heat, pressure, temperature): one line.
        ax.plot(liquid.temperature, liquid[name], label="saturated liquid and vapour")
    else:
        ax.plot(liquid.temperature, liquid[name], label="saturated liquid")
        ax.plot(vapour.temperature, vapour[name], label="saturated vapour")
    ax.set_xlabel(_label("temperature", units))
    ax.set_ylabel(_label(name, units))
    ax.set_title(_title(model, f"{_NAMES[name]} along the saturation curve"))
    ax.grid(True, alpha=0.3)
    ax.legend(fontsize="small")
    return figure
