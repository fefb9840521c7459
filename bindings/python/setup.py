# The compiled part of the module: the glue and the project's C++ sources
# that tools/build_bindings.sh staged below src/project/ and listed in
# sources.txt.
import pathlib

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
from setuptools import setup

here = pathlib.Path(__file__).parent
sources = ["src/tarnek_python.cpp"] + (here / "sources.txt").read_text().split()

# Compiles on as many processes as TARNEK_BUILD_JOBS says (default: one per core).
ParallelCompile("TARNEK_BUILD_JOBS", default=0).install()

setup(
    ext_modules=[
        Pybind11Extension(
            "tarnek._core",
            sources,
            include_dirs=["src/project"],
            cxx_std=20,
            # Floating point exactly as written: no fused multiply-add.
            extra_compile_args=["-ffp-contract=off", "-fno-fast-math"],
        )
    ]
)
