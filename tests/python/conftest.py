"""Shared fixtures: the model, and helium-props as the C++ interface's independent voice."""

import csv
import io
import math
import os
import subprocess
from pathlib import Path

import pytest

import helium

SOURCE_DIR = Path(os.environ.get("HELIUM_SOURCE_DIR", Path(__file__).resolve().parents[2]))
COF = SOURCE_DIR / "data" / "HELIUM.COF"


@pytest.fixture(scope="session")
def model():
    return helium.Model(COF)


@pytest.fixture(scope="session")
def reference_model():
    return helium.Model.reference(COF)


@pytest.fixture(scope="session", params=["file", "reference"])
def either_model(request, model, reference_model):
    """The coefficient file's model, then the reference equation's over the same file."""
    return reference_model if request.param == "reference" else model


def props_program():
    program = os.environ.get("HELIUM_PROPS")
    if not program:
        pytest.skip("HELIUM_PROPS is not set (run the suite through ctest)")
    return program


def run_props(*args, stdin=None):
    """helium-props --format csv with args: its rows as dicts of floats (None where empty)."""
    program = props_program()
    # The coefficient file's model unless the call names one (the default is the reference's).
    model = [] if "--model" in args else ["--model", "file"]
    done = subprocess.run(
        [program, "--cof", str(COF), "--format", "csv", *model, *args],
        input=stdin,
        capture_output=True,
        text=True,
        check=False,
    )
    assert done.returncode in (0, 1), done.stderr
    rows = list(csv.reader(io.StringIO(done.stdout)))
    header, rows = rows[0], rows[1:]
    columns = len(CSV_NAMES)
    assert [h.split(" (")[0] for h in header[:columns]] == CSV_NAMES
    assert header[columns:] == ["phase", "error"]
    return [
        {
            # An empty column (not given) is the module's NaN.
            "values": [float(x) if x else math.nan for x in row[:columns]],
            "phase": row[columns],
            "error": row[columns + 1],
        }
        for row in rows
    ]


CSV_NAMES = ["P", "T", "DEN", "E", "H", "S", "CV", "CP", "SOUND", "VISC", "COND", "DIEL",
             "Q", "Z", "JT", "KT", "BETA", "ALPHA", "PR", "LATENT", "SIGMA", "SFRAC", "U2", "CSAT"]
# The properties helium-props has columns for, in its order: every one of helium.PROPERTIES.
CSV_PROPERTIES = helium.PROPERTIES[: len(CSV_NAMES)]


def props_units(units):
    """The unit of each helium-props csv column in a unit system, from its header."""
    header = subprocess.run(
        [props_program(), "--cof", str(COF), "--format", "csv", "--units", units,
         "-p", "0.1", "-T", "300"],
        capture_output=True, text=True, check=True,
    ).stdout.splitlines()[0]
    return [h[h.index("(") + 1 : -1] for h in next(csv.reader([header]))[: len(CSV_NAMES)]]


@pytest.fixture
def props():
    return run_props
