"""Every front end writes the same CSV text for the same request: helium-props' --format csv and
the Python module's to_csv, for each request of tests/agreement/requests.json in each unit
system (the page's bindings are held to the same table by web/tests/page.test.js)."""

import json
import os
import subprocess
from pathlib import Path

import numpy as np
import pytest

import helium
from conftest import COF, props_program

SOURCE_DIR = Path(os.environ.get("HELIUM_SOURCE_DIR", Path(__file__).resolve().parents[2]))
REQUESTS = json.loads((SOURCE_DIR / "tests" / "agreement" / "requests.json").read_text())["requests"]
# The keyword (Python) and option letter (helium-props) of each pair's inputs.
PAIRS = {"pT": ("p", "T"), "pd": ("p", "rho"), "dT": ("rho", "T"), "ph": ("p", "h"), "ps": ("p", "s"),
         "pe": ("p", "e"), "de": ("rho", "e"), "hs": ("h", "s"), "px": ("p", "x"), "Tx": ("T", "x"),
         "satT": ("T",), "satp": ("p",)}
LETTERS = {"p": "p", "T": "T", "rho": "d", "h": "H", "s": "S", "e": "E", "x": "x"}
TABLE_INPUTS = {"isobar": ("p", "T"), "isotherm": ("T", "p"), "saturation": (None, "T")}


def converted(keyword, value, units):
    return float(helium.convert(keyword, [value], "metric", units)[0])


def step_converted(kind, value, units):
    """A table's step: a temperature difference, or an isotherm's pressure (a factor only)."""
    if kind == "isotherm":
        return converted("p", value, units)
    return converted("T", value, units) - converted("T", 0.0, units)


def props_csv(arguments):
    run = subprocess.run([props_program(), "--cof", str(COF), "--format", "csv", *arguments],
                         capture_output=True, text=True, check=False)
    assert run.returncode in (0, 1), run.stderr
    return run.stdout


def both(model, request, units):
    """The request's CSV from helium-props and from the module."""
    kind = request["kind"]
    if kind == "state":
        keywords = PAIRS[request["pair"]]
        values = [converted(k, request[n], units) for k, n in zip(keywords, "ab")]
        given = {k: np.array([v]) for k, v in zip(keywords, values)}
        if len(keywords) == 1:
            (keyword,) = keywords
            arguments = [f"--sat-{LETTERS[keyword]}", repr(values[0]), f"--{request['side']}"]
            states = helium.state(model, units=units, saturated=request["side"], **given)
        else:
            arguments = [t for k, v in zip(keywords, values) for t in (f"-{LETTERS[k]}", repr(v))]
            states = helium.state(model, units=units, **given)
    else:
        fixed_keyword, variable = TABLE_INPUTS[kind]
        start, stop = (converted(variable, request[n], units) for n in ("start", "stop"))
        step = step_converted(kind, request["step"], units)
        span = f"{start!r}:{stop!r}:{step!r}"
        if kind == "saturation":
            arguments = ["--sat-T", span, f"--{request['side']}"]
            states = helium.saturation_table(model, start, stop, step, saturated=request["side"], units=units)
        else:
            fixed = converted(fixed_keyword, request["fixed"], units)
            arguments = [f"-{LETTERS[fixed_keyword]}", repr(fixed), f"-{LETTERS[variable]}", span]
            table = helium.isobar if kind == "isobar" else helium.isotherm
            states = table(model, fixed, start, stop, step, units=units)
    model_option = ["--model", "reference" if model.is_reference else "file"]
    return props_csv([*arguments, "--units", units, *model_option]), states.to_csv()


@pytest.mark.parametrize("units", helium.UNIT_SYSTEMS)
@pytest.mark.parametrize("request_", REQUESTS, ids=[r["name"] for r in REQUESTS])
def test_helium_props_and_the_module_write_the_same_csv(either_model, request_, units):
    native, module = both(either_model, request_, units)
    assert module == native
    rows = native.splitlines()[1:]
    failed = [row for row in rows if not row.endswith(",")]
    if not either_model.is_reference:  # the requests' failed rows are the file model's
        assert bool(failed) == request_.get("failedRows", False)
    assert len(failed) < len(rows) or request_["kind"] == "state"
