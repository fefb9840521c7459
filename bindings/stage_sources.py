#!/usr/bin/env python3
"""Copies the project's C++ sources that a binding's glue needs into the
binding's build folder, so that the R source package and the Python wheel are
compiled from the repository's one copy of each file.

Starting from the glue files, it follows every #include "..." that names a
file of the repository, and takes with each header the .cpp files that
implement it: the one of the same name beside it, and those IMPLEMENTED_BY
lists for headers implemented under other names. The files keep their paths
below DEST, so the project's includes work with -IDEST.

usage: bindings/stage_sources.py DEST GLUE.cpp...   (prints the .cpp files copied)
"""
import pathlib
import re
import shutil
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Headers whose code lives in files of other names.
IMPLEMENTED_BY = {
    "estimator/model/power_model.h": ["estimator/model/checked_power.cpp"],
    "platform/standard_streams.h": ["platform/linux/standard_streams_linux.cpp"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def closure(glue):
    taken = set()
    pending = [pathlib.Path(g).resolve() for g in glue]
    while pending:
        path = pending.pop()
        for name in INCLUDE.findall(path.read_text()):
            if (ROOT / name).is_file() and name not in taken:
                taken.add(name)
                pending.append(ROOT / name)
                implementations = IMPLEMENTED_BY.get(name, [])
                same_name = str(pathlib.PurePosixPath(name).with_suffix(".cpp"))
                if (ROOT / same_name).is_file():
                    implementations = implementations + [same_name]
                for source in implementations:
                    if source not in taken:
                        taken.add(source)
                        pending.append(ROOT / source)
    return sorted(taken)


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    dest = pathlib.Path(sys.argv[1])
    for name in closure(sys.argv[2:]):
        target = dest / name
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(ROOT / name, target)
        if name.endswith(".cpp"):
            print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
