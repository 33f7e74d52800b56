"""Charts of helium-4 from the module's own states (matplotlib, imported when a chart is drawn).

    import helium, helium.plot
    model = helium.Model.standard()
    figure = helium.plot.phase_diagram(model)
    figure.savefig("phase.png")

Every chart returns its matplotlib Figure, draws into ax= when given, and takes units= like the
rest of the module (the model's units when omitted). The command line is
`python3 -m helium.plot CHART -o FILE` (python3 -m helium.plot --help).

The T-s and p-h charts draw the saturation dome from the saturated liquid and vapour states and
lines of constant quality inside it from the mixtures helium.state(model, T=..., x=...) gives.
"""

import numpy as np

import helium

__all__ = ["along_isobar", "along_saturation", "ph_diagram", "phase_diagram", "ts_diagram"]

# The qualities of the lines inside the dome.
QUALITIES = (0.1, 0.3, 0.5, 0.7, 0.9)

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
}


def _pyplot():
    try:
        import matplotlib.pyplot as pyplot
    except ImportError as error:
        raise ImportError("helium.plot needs matplotlib (Debian: python3-matplotlib)") from error
    return pyplot


def _model(model):
    if model is None:
        return helium.Model.standard()
    if not isinstance(model, helium.Model):
        raise TypeError(f"model must be a helium.Model, not {type(model).__name__}")
    return model


def _units(model, units):
    units = model.units if units is None else units
    if units not in helium.UNIT_SYSTEMS:
        raise ValueError(f"unknown unit system {units!r} (one of {', '.join(helium.UNIT_SYSTEMS)})")
    return units


def _axes(ax, size):
    if ax is None:
        figure, ax = _pyplot().subplots(figsize=size, layout="constrained")
        return figure, ax
    if not hasattr(ax, "get_figure"):
        raise TypeError(f"ax must be a matplotlib Axes, not {type(ax).__name__}")
    return ax.get_figure(), ax


def _label(name, units):
    unit = helium.unit_labels(units)[name]
    text = _NAMES[name]
    return text if unit == "-" else f"{text} ({unit})"


def _in(name, values, units):
    """Library numbers (MPa, K, mol/L, ...) in `units`, converted by the module."""
    return helium.convert(name, np.asarray(values, dtype=float), "metric", units)


def _property(name):
    if name not in helium.PROPERTIES:
        raise ValueError(f"unknown property {name!r} (one of {', '.join(helium.PROPERTIES)})")
    return name


def _numbers(name, values):
    array = np.atleast_1d(np.asarray(values, dtype=float))
    if array.ndim != 1 or array.size == 0:
        raise ValueError(f"{name} must be a number or a non-empty list of numbers")
    return array


def saturation_curve(model, points=200, units=None):
    """(T, p) of the saturation curve from the lowest to the highest saturation temperature,
    both in `units`: the saturated vapour states of the module."""
    model = _model(model)
    units = _units(model, units)
    T = _in("temperature", np.linspace(model.lowest_temperature_k,
                                       model.highest_saturation_temperature_k, points), units)
    states = helium.state(model, T=T, saturated="vapour", units=units)
    return T, states.pressure


def melting_curve(model, points=120, units=None):
    """(T, p) of the melting curve up to the highest pressure, both in `units`: the melting
    temperature the library names when it refuses a state as solid at the lowest temperature."""
    model = _model(model)
    units = _units(model, units)
    pressures = np.geomspace(1.0, model.highest_pressure_mpa, points)
    states = helium.state(model, p=pressures, T=model.lowest_temperature_k, units="metric")
    solid = [(i, e.lower_limit) for i, e in states.errors.items() if e.kind == "solid"]
    if not solid:
        return np.array([]), np.array([])
    rows, melting = map(np.array, zip(*solid))
    return _in("temperature", melting, units), _in("pressure", pressures[rows], units)


def phase_diagram(model=None, *, ax=None, units=None, states=None, T_max=None, size=(7, 5)):
    """Pressure against temperature (log-log): the saturation curve up to its highest point
    (the critical end of the range), the melting curve, the lambda point (model.lambda_point)
    with the region below its temperature shaded (below it the reference equation the
    coefficient file was fitted to is extrapolated), the range limits, and optional states to
    mark (a sequence of helium.State or (T, p) pairs in `units`)."""
    model = _model(model)
    units = _units(model, units)
    figure, ax = _axes(ax, size)
    T_sat, p_sat = saturation_curve(model, units=units)
    T_melt, p_melt = melting_curve(model, units=units)
    T_low, T_high = _in("temperature", [model.lowest_temperature_k, model.highest_temperature_k], units)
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
    ax.axvspan(T_low, T_lambda, color="tab:orange", alpha=0.2,
               label="below the lambda point: outside the fitted data")
    ax.axvline(T_lambda, color="tab:orange", linewidth=1)
    ax.plot(T_lambda, p_lambda, "D", color="tab:orange", label="lambda point")
    ax.axhline(p_top, color="black", linestyle="--", linewidth=1, label="range limits")
    for T_limit in (T_low, T_high):
        if T_limit <= T_right:
            ax.axvline(T_limit, color="black", linestyle="--", linewidth=1)
    for marked in states or ():
        T, p = (marked.temperature, marked.pressure) if hasattr(marked, "pressure") else marked
        ax.plot(T, p, "x", color="black", markersize=8)
    ax.set_xscale("log")
    ax.set_yscale("log")
    if units == "engineering":  # degrees F are negative here: a linear axis
        ax.set_xscale("linear")
        ax.set_xlim(T_low - 2, T_right)
    else:
        ax.set_xlim(T_low * 0.95, T_right * 1.05)
    ax.set_ylim(p_bottom, p_top * 2)
    ax.set_xlabel(_label("temperature", units))
    ax.set_ylabel(_label("pressure", units))
    ax.set_title("helium-4: phase diagram")
    ax.grid(True, which="both", alpha=0.3)
    ax.legend(loc="lower right", fontsize="small")
    return figure


def _dome(model, units, x_name, points=150):
    T = _in("temperature", np.linspace(model.lowest_temperature_k,
                                       model.highest_saturation_temperature_k, points), units)
    liquid = helium.state(model, T=T, saturated="liquid", units=units)
    vapour = helium.state(model, T=T, saturated="vapour", units=units)
    return liquid, vapour


def _draw_dome(ax, liquid, vapour, x_name, y_name):
    x = np.concatenate([liquid[x_name], vapour[x_name][::-1]])
    y = np.concatenate([liquid[y_name], vapour[y_name][::-1]])
    ax.plot(x, y, color="black", linewidth=1.5, label="saturated liquid and vapour")


def _quality_lines(ax, model, units, qualities, x_name, y_name, points=100):
    """Lines of constant quality inside the dome: the mixtures at the saturation temperatures."""
    T = _in("temperature", np.linspace(model.lowest_temperature_k,
                                       model.highest_saturation_temperature_k, points), units)
    for k, x in enumerate(_numbers("qualities", qualities)):
        mixtures = helium.state(model, T=T, x=x, units=units)
        ax.plot(mixtures[x_name], mixtures[y_name], color="gray", linestyle=":", linewidth=1,
                label="quality 0.1 to 0.9" if k == 0 else f"_quality {x:g}", gid=f"quality {x:g}")


def _lambda_mark(ax, model, units, x_name, y_name):
    """The saturated liquid at the lambda point."""
    liquid = helium.state(model, T=_in("temperature", [model.lambda_point.temperature_k], units)[0],
                          saturated="liquid", units=units)
    ax.plot(getattr(liquid, x_name), getattr(liquid, y_name), "D", color="tab:orange",
            label="lambda point")


def _isobar_line(model, units, p, T):
    """The states along an isobar at the temperatures T (library units), with the saturated
    liquid and vapour at its saturation temperature put in their place when it has one."""
    p_u = _in("pressure", [p], units)[0]
    T_u = _in("temperature", T, units)
    line = helium.state(model, p=p_u, T=T_u, units=units)
    if model.lowest_saturation_pressure_mpa <= p <= model.highest_saturation_pressure_mpa:
        try:
            ends = [helium.state(model, p=p_u, saturated=s, units=units) for s in ("liquid", "vapour")]
        except helium.StateError:
            ends = []
        return line, ends
    return line, []


def ts_diagram(model=None, *, pressures=(0.01, 0.05, 0.1, 0.2, 0.5, 1.0, 5.0), T_max=20.0, ax=None,
               units=None, qualities=QUALITIES, size=(7, 5)):
    """Temperature against entropy: the saturation dome with lines of constant quality inside
    it, the lambda point, and isobars up to T_max (pressures and T_max in `units`), computed by
    helium.state."""
    model = _model(model)
    units = _units(model, units)
    figure, ax = _axes(ax, size)
    liquid, vapour = _dome(model, units, "entropy")
    _draw_dome(ax, liquid, vapour, "entropy", "temperature")
    _quality_lines(ax, model, units, qualities, "entropy", "temperature")
    _lambda_mark(ax, model, units, "entropy", "temperature")
    T_top = helium.convert("temperature", np.array([float(T_max)]), units, "metric")[0]
    T = np.geomspace(model.lowest_temperature_k, T_top, 300)
    for p_u in _numbers("pressures", pressures):
        p = helium.convert("pressure", np.array([p_u]), units, "metric")[0]
        line, ends = _isobar_line(model, units, p, T)
        s, t = line.entropy, line.temperature
        if ends:  # the isobar crosses the dome at its saturation temperature
            below = t < ends[0].temperature
            s = np.concatenate([s[below], [ends[0].entropy, ends[1].entropy], s[~below]])
            t = np.concatenate([t[below], [ends[0].temperature, ends[1].temperature], t[~below]])
        ax.plot(s, t, linewidth=1, label=f"{p_u:g} {helium.unit_labels(units)['pressure']}")
    ax.set_xlabel(_label("entropy", units))
    ax.set_ylabel(_label("temperature", units))
    ax.set_title("helium-4: temperature-entropy")
    ax.grid(True, alpha=0.3)
    ax.legend(fontsize="small", title="isobars")
    return figure


def ph_diagram(model=None, *, temperatures=(2.5, 3.5, 4.2, 5.0, 5.2, 6.0, 8.0, 12.0), ax=None,
               units=None, qualities=QUALITIES, size=(7, 5)):
    """Pressure (log) against enthalpy: the saturation dome with lines of constant quality
    inside it, the lambda point, and isotherms (temperatures in `units`), computed by
    helium.state."""
    model = _model(model)
    units = _units(model, units)
    figure, ax = _axes(ax, size)
    liquid, vapour = _dome(model, units, "enthalpy")
    _draw_dome(ax, liquid, vapour, "enthalpy", "pressure")
    _quality_lines(ax, model, units, qualities, "enthalpy", "pressure")
    _lambda_mark(ax, model, units, "enthalpy", "pressure")
    p = np.geomspace(model.lowest_saturation_pressure_mpa / 5, 10.0, 300)
    p_u = _in("pressure", p, units)
    for T_u in _numbers("temperatures", temperatures):
        line = helium.state(model, p=p_u, T=T_u, units=units)
        ax.plot(line.enthalpy, line.pressure, linewidth=1,
                label=f"{T_u:g} {helium.unit_labels(units)['temperature']}")
    ax.set_yscale("log")
    ax.set_xlabel(_label("enthalpy", units))
    ax.set_ylabel(_label("pressure", units))
    ax.set_title("helium-4: pressure-enthalpy")
    ax.grid(True, which="both", alpha=0.3)
    ax.legend(fontsize="small", title="isotherms", loc="upper left", bbox_to_anchor=(1.01, 1))
    return figure


def along_isobar(model=None, property="isobaric_heat_capacity", pressures=(0.1,), *, T_start=None,
                 T_stop=None, points=400, log_T=True, ax=None, units=None, size=(7, 5)):
    """A property against temperature along one or more isobars (pressures, T_start and T_stop
    in `units`; by default the whole temperature range), computed by helium.state."""
    model = _model(model)
    units = _units(model, units)
    name = _property(property)
    figure, ax = _axes(ax, size)
    low, high = _in("temperature", [model.lowest_temperature_k, model.highest_temperature_k], units)
    T_start = low if T_start is None else float(T_start)
    T_stop = high if T_stop is None else float(T_stop)
    if not T_start < T_stop:
        raise ValueError(f"T_start ({T_start}) must be below T_stop ({T_stop})")
    grid = np.geomspace if log_T and T_start > 0 else np.linspace
    T = grid(T_start, T_stop, int(points))
    for p in _numbers("pressures", pressures):
        line = helium.state(model, p=p, T=T, units=units)
        ax.plot(T, line[name], label=f"{p:g} {helium.unit_labels(units)['pressure']}")
    if grid is np.geomspace:
        ax.set_xscale("log")
    ax.set_xlabel(_label("temperature", units))
    ax.set_ylabel(_label(name, units))
    ax.set_title(f"helium-4: {_NAMES[name]} along isobars")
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
    ax.plot(liquid.temperature, liquid[name], label="saturated liquid")
    ax.plot(vapour.temperature, vapour[name], label="saturated vapour")
    ax.set_xlabel(_label("temperature", units))
    ax.set_ylabel(_label(name, units))
    ax.set_title(f"helium-4: {_NAMES[name]} along the saturation curve")
    ax.grid(True, alpha=0.3)
    ax.legend(fontsize="small")
    return figure
