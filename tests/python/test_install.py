"""cmake --install puts the package into the prefix's site-packages, where it imports and
finds the coefficient file installed with it, also after the prefix has moved."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import pytest


def test_installed_package_imports_and_finds_its_coefficient_file(tmp_path):
    build = os.environ.get("HELIUM_BUILD_DIR")
    if not build:
        pytest.skip("HELIUM_BUILD_DIR is not set (run the suite through ctest)")
    cache = (Path(build) / "CMakeCache.txt").read_text()
    site = re.search(r"^HELIUM_PYTHON_INSTALL_DIR:\w+=(.*)$", cache, re.M).group(1)
    prefix = tmp_path / "prefix"
    subprocess.run(
        [os.environ.get("CMAKE", "cmake"), "--install", build, "--prefix", str(prefix),
         "--component", "python"],
        check=True, capture_output=True,
    )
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
