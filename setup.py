"""Builds the compiled part of the Python package, tiles._tiles, with the project's CMake build
(the library and the module only), for pip and `python3 -m build`."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    """The version lives in CMakeLists.txt only."""
    found = re.search(r"project\(tiles VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text())
    return found.group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(min(4, os.cpu_count() or 1)))
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DTILES_TESTS=OFF", "-DTILES_BENCH=OFF",
                        f"-DTILES_PYTHON_EXECUTABLE={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "tiles_python", "-j", jobs],
                       check=True)
        built = build / "python" / "tiles" / pathlib.Path(self.get_ext_filename("_tiles")).name
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    version=project_version(),
    ext_modules=[Extension("tiles._tiles", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # Beside the CMake build folders, not in them.
    options={"build": {"build_base": "build-pip"}},
)
