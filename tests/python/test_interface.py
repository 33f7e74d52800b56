"""The package as Python code meets it: models and states pickle (so process pools work), d= is
rho=, the namespace holds the module's own names, and the type stubs cover every public name."""

import ast
import concurrent.futures
import inspect
import math
import pickle
import re
import shutil
from pathlib import Path

import numpy as np
import pytest

import helium
import helium.plot
from conftest import COF


def same_state(a, b):
    assert type(a) is type(b) is helium.State
    assert (a.phase, a.units) == (b.phase, b.units)
    for name in helium.PROPERTIES:
        x, y = getattr(a, name), getattr(b, name)
        assert x == y or (math.isnan(x) and math.isnan(y)), name


MODELS = [
    lambda: helium.Model(COF),
    lambda: helium.Model(str(COF), units="si"),
    lambda: helium.Model.standard(),
    lambda: helium.Model.standard(units="engineering", package_file=COF),
    lambda: helium.Model(COF).with_units("engineering"),
    lambda: helium.Model.reference(),
    lambda: helium.Model.reference(COF, units="si"),
]


@pytest.mark.parametrize("make", MODELS)
def test_a_model_pickles_by_what_it_was_made_from(make):
    model = make()
    copy = pickle.loads(pickle.dumps(model))
    assert (copy.source, copy.units, repr(copy)) == (model.source, model.units, repr(model))
    asked = {"T": 4.2, "saturated": "vapour", "units": "metric"}
    same_state(helium.state(copy, **asked), helium.state(model, **asked))
    same_state(helium.state(copy, p=1.0, T=300.0), helium.state(model, p=1.0, T=300.0))


def test_a_models_source_is_a_kind_and_its_argument(tmp_path):
    assert helium.Model(COF).source == ("file", str(COF))
    assert helium.Model.standard().source == ("standard", None)
    assert helium.Model.standard(package_file=COF).source == ("standard", str(COF))
    # A pickle names the file, not its numbers: a file gone since is the loading error.
    moved = tmp_path / "moved.cof"
    shutil.copyfile(COF, moved)
    data = pickle.dumps(helium.Model(moved))
    moved.unlink()
    with pytest.raises(helium.CoefficientFileNotFoundError, match="moved.cof"):
        pickle.loads(data)
    assert helium.Model.reference().source == ("reference", None)
    assert helium.Model.reference(COF).source == ("reference", str(COF))
    # The reference model made again from its pickle is the reference equation's, not the file's.
    again = pickle.loads(pickle.dumps(helium.Model.reference(COF)))
    assert again.is_reference and not helium.Model(COF).is_reference
    assert helium.state(again, p=0.3, T=5.0).density == helium.state(helium.Model.reference(), p=0.3, T=5.0).density
    assert helium.state(again, p=0.3, T=5.0).density != helium.state(helium.Model(COF), p=0.3, T=5.0).density
    # A kind this version does not make is refused by name.
    blank = helium.Model.__new__(helium.Model)
    with pytest.raises(ValueError, match="no model of kind 'tabulated'"):
        blank.__setstate__((("tabulated", None), "metric"))


@pytest.mark.parametrize(
    "inputs",
    [{"p": 0.1, "T": 4.0}, {"rho": 20.0, "T": 4.0}, {"T": 4.2, "saturated": "vapour"},
     {"p": 0.1, "T": 300.0, "units": "engineering"}, {"p": 1e5, "T": 300.0, "units": "si"}],
    ids=["liquid", "mixture", "saturated vapour", "engineering", "si"],
)
def test_a_state_pickles_with_every_number_and_its_phase(model, inputs):
    state = helium.state(model, **inputs)
    copy = pickle.loads(pickle.dumps(state))
    same_state(copy, state)
    assert repr(copy) == repr(state)
    same_state(copy.in_units("metric"), state.in_units("metric"))


def test_a_columnar_result_pickles_with_its_failed_rows(model):
    many = helium.state(model, p=[[0.1, 200.0], [1.0, 0.1]], T=[4.0, 300.0])
    copy = pickle.loads(pickle.dumps(many))
    assert copy.shape == many.shape and list(copy.error.ravel()) == list(many.error.ravel())
    np.testing.assert_array_equal(copy.density, many.density)
    assert {i: (e.kind, e.limits) for i, e in copy.errors.items()} == {
        i: (e.kind, e.limits) for i, e in many.errors.items()}


def density_at(model, pressure):
    return helium.state(model, p=pressure, T=300.0)


def test_models_and_states_cross_a_process_pool(model):
    pressures = [0.1, 1.0, 10.0]
    with concurrent.futures.ProcessPoolExecutor(max_workers=2) as pool:
        remote = list(pool.map(density_at, [model] * len(pressures), pressures))
    for state, p in zip(remote, pressures):
        same_state(state, density_at(model, p))


def test_d_is_rho(model):
    same_state(helium.state(model, p=1.0, d=10.0), helium.state(model, p=1.0, rho=10.0))
    same_state(helium.state(model, d=10.0, T=20.0), helium.state(model, rho=10.0, T=20.0))
    same_state(helium.state(model, d=10.0, e=50.0), helium.state(model, rho=10.0, e=50.0))
    np.testing.assert_array_equal(helium.state(model, p=[1.0, 2.0], d=10.0).temperature,
                                  helium.state(model, p=[1.0, 2.0], rho=10.0).temperature)


@pytest.mark.parametrize("module", [helium, helium.plot], ids=["helium", "helium.plot"])
def test_the_namespace_holds_the_modules_own_names(module):
    public = {name for name in dir(module) if not name.startswith("_")}
    submodules = {name for name in public if inspect.ismodule(getattr(module, name))
                  and getattr(module, name).__name__.startswith(module.__name__ + ".")}
    assert public - submodules == set(module.__all__)


def stub_of(module):
    path = Path(module.__file__).with_suffix(".pyi")
    assert path.exists(), f"no stub beside {module.__file__}"
    tree = ast.parse(path.read_text())
    names, classes, functions = set(), {}, {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            names.add(node.name)
            classes[node.name] = {
                item.name if isinstance(item, (ast.FunctionDef, ast.ClassDef)) else
                item.target.id if isinstance(item, ast.AnnAssign) else item.targets[0].id
                for item in node.body if isinstance(item, (ast.FunctionDef, ast.AnnAssign, ast.Assign))}
        elif isinstance(node, ast.FunctionDef):
            names.add(node.name)
            functions.setdefault(node.name, []).append(node.args)
        elif isinstance(node, ast.AnnAssign):
            names.add(node.target.id)
        elif isinstance(node, ast.Assign):
            names.update(target.id for target in node.targets)
    return names, classes, functions


def stub_parameters(arguments):
    listed = [(a.arg, "POSITIONAL_OR_KEYWORD") for a in arguments.posonlyargs + arguments.args]
    listed += [(a.arg, "KEYWORD_ONLY") for a in arguments.kwonlyargs]
    if arguments.vararg:
        listed.append((arguments.vararg.arg, "VAR_POSITIONAL"))
    if arguments.kwarg:
        listed.append((arguments.kwarg.arg, "VAR_KEYWORD"))
    return sorted(listed)


@pytest.mark.parametrize("module", [helium, helium.plot], ids=["helium", "helium.plot"])
def test_the_type_stubs_declare_every_public_name_as_it_is(module):
    assert (Path(helium.__file__).parent / "py.typed").exists()
    names, classes, functions = stub_of(module)
    assert set(module.__all__) <= names
    for name in module.__all__:
        value = getattr(module, name)
        if inspect.isclass(value) and not issubclass(value, helium.Phase):
            # What each of the package's classes in its MRO defines is in that class's stub.
            for cls in value.__mro__:
                if cls.__module__.split(".")[0] != "helium":
                    continue
                runtime = {n for n in vars(cls) if not n.startswith("_")}
                if cls is helium.States:
                    runtime |= set(helium.PROPERTIES)  # columns, read through __getattr__
                missing = runtime - classes[cls.__name__]
                assert not missing, f"{cls.__name__}: {sorted(missing)} not in the stub"
        elif inspect.isfunction(value):  # pure Python: the stub's parameters are the function's
            actual = sorted((p.name, p.kind.name) for p in inspect.signature(value).parameters.values())
            assert all(stub_parameters(a) == actual for a in functions[name]), name
    if module is helium:
        assert classes["Phase"] == {p.name for p in helium.Phase}


def test_the_stubs_and_the_state_docstring_follow_the_interfaces_tables():
    # The columns: State's properties and States' arrays in the stub, in the column table's order.
    tree = ast.parse(Path(helium.__file__).with_suffix(".pyi").read_text())
    body = {node.name: node.body for node in tree.body if isinstance(node, ast.ClassDef)}
    state_properties = [item.name for item in body["State"] if isinstance(item, ast.FunctionDef)
                        and any(getattr(d, "id", None) == "property" for d in item.decorator_list)]
    assert [n for n in state_properties if n not in ("phase", "units")] == list(helium.PROPERTIES)
    states_arrays = [item.target.id for item in body["States"] if isinstance(item, ast.AnnAssign)]
    assert [n for n in states_arrays if n not in ("shape", "units")] == list(helium.PROPERTIES)
    # The pairs: helium.state's docstring shows one call of each entry (a saturation entry once,
    # for either side), and no other.
    shown = set()
    for call in re.findall(r"helium\.state\(model, ([^)]*)\)", helium.state.__doc__):
        names = {part.split("=")[0].strip() for part in call.split(",")}
        saturated = "saturated" in names
        shown.add((frozenset(names - {"saturated"}), saturated))
    entries = {(frozenset(n for n in (first, second) if n is not None), saturated is not None)
               for first, second, saturated in helium._core._entries}
    assert shown == entries
    # The State class's own documentation names every property.
    assert all(name in helium.State.__doc__ for name in helium.PROPERTIES)


def test_a_call_without_a_model_takes_the_reference_model():
    assert helium.default_model().is_reference
    assert helium.default_model() is helium.default_model()
    given = helium.state(p=0.1, T=300.0)
    assert given.density == helium.state(helium.Model.reference(), p=0.1, T=300.0).density
    assert helium.saturated(T=4.2).density == helium.state(helium.default_model(), T=4.2, saturated="liquid").density
    assert not helium.Model.standard().is_reference  # the coefficient file's, as before
