"""The Python package helium built by setuptools through the project's own CMake build.

`pip install --no-build-isolation .` and `python3 -m build --no-isolation --wheel` run this file:
the extension helium._core is the CMake target helium_python, configured with the interpreter
that runs the build; the pure-Python files are python/helium, and the package carries the
coefficient file (helium/data/HELIUM.COF), where Model.standard() finds it.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.build_py import build_py

ROOT = Path(__file__).resolve().parent
# Where the package's coefficient file sits, relative to the installed package.
PACKAGE_COF = "data/HELIUM.COF"


def project_version():
    """The version of the CMake project, the one helium.__version__ reports."""
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(helium VERSION (\d+\.\d+\.\d+)", text).group(1)


class CMakeBuild(build_ext):
    """Builds helium._core as the CMake target helium_python and copies it into the package."""

    def build_extension(self, ext):
        build_dir = Path(self.build_temp).resolve() / "cmake"
        build_dir.mkdir(parents=True, exist_ok=True)
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build_dir),
            "-DCMAKE_BUILD_TYPE=Release",
            f"-DPython3_EXECUTABLE={sys.executable}",
            "-DHELIUM_PYTHON_REQUIRED=ON",
            "-DHELIUM_BUILD_TESTS=OFF", "-DHELIUM_BUILD_TOOLS=OFF", "-DHELIUM_BUILD_BENCH=OFF",
        ]
        try:
            import pybind11
        except ImportError:
            pass  # CMake's own search (Debian: pybind11-dev)
        else:
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        build = ["cmake", "--build", str(build_dir), "--target", "helium_python"]
        # CMake reads CMAKE_BUILD_PARALLEL_LEVEL itself; without it, one job per processor.
        if not os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL"):
            build += ["--parallel", str(os.cpu_count() or 1)]
        try:
            subprocess.run(configure, check=True)
            subprocess.run(build, check=True)
        except FileNotFoundError:
            sys.exit("building helium needs CMake 3.25 or later on PATH (Debian: cmake)")
        except subprocess.CalledProcessError as error:
            sys.exit(f"the CMake build of helium._core failed: {' '.join(error.cmd)}")
        built = sorted((build_dir / "python" / "helium").glob("_core.*.so"))
        if len(built) != 1:
            sys.exit(f"expected one helium/_core.*.so in {build_dir}/python, found {built}")
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)


class PackageFiles(build_py):
    """The pure-Python files, plus the coefficient file and the module that locates it."""

    def run(self):
        super().run()
        package = Path(self.build_lib) / "helium"
        (package / PACKAGE_COF).parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(ROOT / "data" / "HELIUM.COF", package / PACKAGE_COF)
        template = (ROOT / "python" / "location.py.in").read_text()
        location = template.replace("@HELIUM_PYTHON_COF_LOCATION@", PACKAGE_COF).replace(
            "@HELIUM_PYTHON_COF_RELATIVE@", "True")
        (package / "_location.py").write_text(location)


setup(
    version=project_version(),
    package_dir={"": "python"},
    packages=["helium", "helium.plot"],
    package_data={"helium": ["py.typed", "*.pyi"], "helium.plot": ["*.pyi"]},
    ext_modules=[Extension("helium._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild, "build_py": PackageFiles},
    # The CMake build tree of the README is build/: setuptools' own files go beside it.
    options={"build": {"build_base": "build-python"}},
    zip_safe=False,
)
