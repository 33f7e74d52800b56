# %% [markdown]
# # The cold end of a helium refrigerator, with the `helium` module
#
# A worked example in cells (`# %%`, as editors and Jupyter's text notebooks read them); run it
# whole with `python docs/refrigeration_cycle.py [CHART.png]`. It needs the package, matplotlib
# and pandas:
#
#     /usr/bin/python3 -m venv --system-site-packages .venv     # numpy, matplotlib, pandas from Debian
#     .venv/bin/python -m pip install --no-build-isolation .
#     .venv/bin/python docs/refrigeration_cycle.py cycle.png
#
# The cycle is the Joule-Thomson stage of a 4.4 K refrigerator. High-pressure helium (1.6 MPa)
# arrives from the expander stages at 9 K (state 3), is cooled to 5.5 K in a counterflow heat
# exchanger by the returning cold gas (state 4), and expands through a valve to 0.12 MPa
# (state 5): at constant enthalpy, into the two-phase dome. The liquid boils in the load's
# bath and leaves as saturated vapour (state 1), which warms in the heat exchanger (state 2)
# on its way back to the compressor.

# %%
import sys

import matplotlib

matplotlib.use("Agg")  # a file, not a window: remove to see the chart in a notebook

import helium
import helium.plot
import pandas as pd

model = helium.Model.standard()  # the coefficient file installed with the package
low, high = 0.12, 1.6  # MPa

# %% [markdown]
# ## The states
# Each state comes from the two properties that fix it: a pressure with a temperature, an
# enthalpy, or a saturated phase. The heat exchanger's energy balance (the same flow on both
# sides, no loss) gives the return gas's enthalpy: what the high-pressure stream gives up from
# 3 to 4 the low-pressure stream takes up from 1 to 2.

# %%
s1 = helium.state(model, p=low, saturated="vapour")  # leaves the bath
s3 = helium.state(model, p=high, T=9.0)  # from the expanders
s4 = helium.state(model, p=high, T=5.5)  # before the valve
s2 = helium.state(model, p=low, h=s1.enthalpy + (s3.enthalpy - s4.enthalpy))  # back to the compressor
s5 = helium.state(model, p=low, h=s4.enthalpy)  # after the valve: a mixture
cycle = {"1 bath outlet": s1, "2 exchanger outlet, low p": s2, "3 exchanger inlet, high p": s3,
         "4 valve inlet": s4, "5 valve outlet": s5}

# %% [markdown]
# ## A table in pandas
# `State.as_dict()` gives every property; a DataFrame makes the table (units: helium.unit_labels()).

# %%
columns = ["pressure", "temperature", "density", "enthalpy", "entropy", "quality", "phase"]
table = pd.DataFrame([{name: state.as_dict()[name] for name in columns} for state in cycle.values()],
                     index=list(cycle))
units = helium.unit_labels("metric")
table.columns = [f"{name} ({units[name]})" if name in units and units[name] != "-" else name
                 for name in columns]
print(table.to_string(float_format=lambda x: f"{x:.4g}"))

refrigeration = s1.enthalpy - s5.enthalpy  # J/mol taken up in the bath
print(f"\nquality after the valve {s5.quality:.3f}; refrigeration {refrigeration:.2f} J/mol "
      f"({refrigeration / 4.0026:.2f} J/g) of helium circulated at {s5.temperature:.3f} K")

# The cycle holds together: the valve ends in the dome, the return gas leaves colder than the
# stream it cools, and the bath takes heat.
assert s5.phase == "mixture" and 0 < s5.quality < 1
assert s4.temperature > s5.temperature and s2.temperature < s3.temperature
assert refrigeration > 0

# %% [markdown]
# ## The cycle on a p-h chart
# `helium.plot.ph_diagram` draws the dome, lines of constant quality and isotherms; the cycle
# goes on top (the valve is the vertical line from 4 to 5).

# %%
figure = helium.plot.ph_diagram(model, temperatures=[4.4, 5.5, 9.0])
ax = figure.axes[0]
order = [s1, s2, s3, s4, s5, s1]
ax.plot([s.enthalpy for s in order], [s.pressure for s in order], "o-", color="tab:red",
        linewidth=2, label="refrigeration cycle")
for label, state in cycle.items():
    ax.annotate(label.split()[0], (state.enthalpy, state.pressure), textcoords="offset points",
                xytext=(5, 5))
ax.set_xlim(-20, 160)
ax.set_ylim(0.02, 5)
ax.legend(fontsize="small", loc="upper left", bbox_to_anchor=(1.01, 1))
output = sys.argv[1] if len(sys.argv) > 1 else "refrigeration-cycle-ph.png"
figure.savefig(output, dpi=100)
print(f"p-h chart: {output}")
