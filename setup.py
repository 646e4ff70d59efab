"""The wheel's build step (pyproject.toml holds the rest): the project's own CMake build makes the
extension orvessa._orvessa and the line files, and they go into the package as orvessa/_orvessa*.so
and orvessa/elements/*.db, where the installed module finds them.

Only what the wheel needs is configured and built: the core (ORVESSA_CORE_ONLY: no desktop
application, no benchmarks), the extension for the interpreter running the build, and the line files
from the line tables in ../shared/linedata (or $ORVESSA_SHARED_DIR/linedata). setuptools' own files
and the CMake build folder go under build-wheel/, apart from the developers' build/.
"""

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
    """The version of project(Orvessa VERSION x.y) in CMakeLists.txt, the one place it is written:
    the programs, the Debian package and the wheel all carry it from there."""
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"project\(\s*Orvessa\s+VERSION\s+([0-9]+(?:\.[0-9]+)*)", text)
    if not match:
        raise RuntimeError("CMakeLists.txt has no project(Orvessa VERSION x.y)")
    return match.group(1)


class CMakeBuild(build_ext):
    """Builds the extension with CMake instead of compiling its sources itself."""

    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = ["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                     "-DORVESSA_CORE_ONLY=ON", "-DORVESSA_PYTHON=ON",
                     # The extension is for the interpreter that installs it (a virtual environment's too).
                     f"-DPython3_EXECUTABLE={sys.executable}"]
        if shutil.which("ninja") and not (build / "CMakeCache.txt").exists():
            configure += ["-G", "Ninja"]
        if os.environ.get("ORVESSA_SHARED_DIR"):
            configure.append(f"-DORVESSA_SHARED_DIR={os.environ['ORVESSA_SHARED_DIR']}")
        subprocess.run(configure, check=True)
        jobs = []
        if "CMAKE_BUILD_PARALLEL_LEVEL" not in os.environ:
            jobs = ["--parallel", str(self.parallel or os.cpu_count() or 1)]
        subprocess.run(["cmake", "--build", str(build), *jobs, "--target", "_orvessa", "linefiles"], check=True)

        built = sorted((build / "python" / "orvessa").glob("_orvessa*.so"))
        if not built:
            raise RuntimeError(f"the CMake build made no extension in {build / 'python' / 'orvessa'}: "
                               "it needs python3-dev and pybind11-dev")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[-1], target)

        # The line files beside the extension; the module reads them before any installed programs' ones.
        lines = target.parent / "elements"
        shutil.rmtree(lines, ignore_errors=True)
        line_files = sorted((build / "bin" / "elements").glob("*.db"))
        if line_files:
            lines.mkdir()
            for file in line_files:
                shutil.copyfile(file, lines / file.name)
        else:
            print("warning: no line files were built (no line tables in the shared folder's linedata/); "
                  "the wheel carries none, and the module looks for those of installed programs", file=sys.stderr)


setup(
    version=project_version(),
    ext_modules=[Extension("orvessa._orvessa", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": "build-wheel"}, "egg_info": {"egg_base": "build-wheel"}},
)
