"""cmake --install puts the package under the prefix (lib/helium/python unless asked for the
site-packages), where it imports and finds the coefficient file installed with it, also after
the prefix has moved."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import pytest


def _install_python_component(prefix):
    """Installs the build's python component into prefix; returns the cache's settings."""
    build = os.environ.get("HELIUM_BUILD_DIR")
    if not build:
        pytest.skip("HELIUM_BUILD_DIR is not set (run the suite through ctest)")
    cache = (Path(build) / "CMakeCache.txt").read_text()

    def cached(name):
        found = re.search(rf"^{name}:\w+=(.*)$", cache, re.M)
        return found.group(1) if found else ""

    subprocess.run(
        [os.environ.get("CMAKE", "cmake"), "--install", build, "--prefix", str(prefix),
         "--component", "python"],
        check=True, capture_output=True,
    )
    return cached("HELIUM_PYTHON_PACKAGE_INSTALL_DIR"), cached("HELIUM_PYTHON_INSTALL_SITE")


def test_installed_package_imports_and_finds_its_coefficient_file(tmp_path):
    prefix = tmp_path / "prefix"
    site, _ = _install_python_component(prefix)
    moved = tmp_path / "moved prefix"
    shutil.move(prefix, moved)
    environment = {k: v for k, v in os.environ.items() if k not in ("HELIUM_COF", "PYTHONPATH")}
    environment["PYTHONPATH"] = str(moved / site)
    done = subprocess.run(
        [sys.executable, "-c",
         "import helium; m = helium.Model.standard(); "
         "print(helium.__file__); print(helium.state(m, p=0.1, T=300).density)"],
        cwd="/", env=environment, capture_output=True, text=True, check=False,
    )
    assert done.returncode == 0, done.stderr
    where, density = done.stdout.splitlines()
    assert Path(where).is_relative_to(moved / site)
    assert float(density) == pytest.approx(0.0400723551419, rel=1e-9)


def test_an_interpreter_whose_user_site_is_the_prefix_finds_the_package_only_on_request(tmp_path):
    """With the prefix as the user base (as ~/.local is), every interpreter of this version
    searches the prefix's site-packages: the default install keeps out of it."""
    prefix = tmp_path / "prefix"
    _, in_site = _install_python_component(prefix)
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("HELIUM_COF", "PYTHONPATH", "PYTHONNOUSERSITE")}
    environment["PYTHONUSERBASE"] = str(prefix)
    done = subprocess.run(
        [sys.executable, "-c",
         "import importlib.util, site; print(site.getusersitepackages());"
         " print(importlib.util.find_spec('helium') is not None)"],
        cwd="/", env=environment, capture_output=True, text=True, check=True,
    )
    user_site, found = done.stdout.splitlines()
    assert Path(user_site).is_relative_to(prefix)
    assert found == ("True" if in_site.upper() in ("ON", "TRUE", "1", "YES") else "False")


def test_the_package_under_test_is_the_one_asked_for_and_finds_its_own_file(monkeypatch):
    """HELIUM_PACKAGE_ROOT names where the package must come from (the build tree under ctest,
    the venv's site-packages after a wheel install), so the suite never tests another copy."""
    root = os.environ.get("HELIUM_PACKAGE_ROOT")
    if not root:
        pytest.skip("HELIUM_PACKAGE_ROOT is not set")
    import helium
    from helium import _location

    assert Path(helium.__file__).resolve().is_relative_to(Path(root).resolve())
    monkeypatch.delenv("HELIUM_COF", raising=False)
    package_file = Path(_location.package_coefficient_file())
    assert package_file.is_file()
    standard = helium.state(helium.Model.standard(), p=0.1, T=300)
    from_file = helium.state(helium.Model(package_file), p=0.1, T=300)
    assert standard.density == from_file.density == pytest.approx(0.0400723551419, rel=1e-9)
