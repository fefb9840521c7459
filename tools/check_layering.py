#!/usr/bin/env python3
"""Fails when a source file includes a header of a library it does not stand on.

The libraries and what each may include from, besides itself, are the table
below: one row per library, named by its folder (a file belongs to the
library of the longest folder that holds it). Dependencies point downward
only. The windowing library and OpenGL belong to host/, operating-system
headers to platform/.

usage: tools/check_layering.py [source root]   (default: the repository)
"""
import pathlib
import re
import sys

# library folder: the library folders it may include from.
LIBRARIES = {
    "platform": [],
    "console": ["platform"],
    "estimator/model": [],
    "estimator": ["estimator/model", "console", "platform"],
    "design": [],
    "host": ["console", "platform"],
    "terminal": ["estimator", "estimator/model", "console", "platform"],
    "planner/inputs": ["estimator/model", "console"],
    "planner/output": ["planner/inputs", "design", "estimator/model", "console", "platform"],
    "planner/run": ["planner/output", "planner/inputs", "design", "estimator/model", "platform"],
    "planner/cli": ["planner/run", "planner/output", "planner/inputs", "design", "estimator/model",
                    "console"],
}

# The display-free core of host/ that the terminal host shares with the window
# host (tarnek_host_core): key handlers and table, supervisor and timer
# threads, process start, palette.
HOST_CORE = {
    "host/key_handlers.h",
    "host/key_table.h",
    "host/process_start.h",
    "host/supervisor.h",
    "host/timer_thread.h",
    "host/text_palette.h",
}
SHARES_HOST_CORE = {"terminal"}

# System headers that only one library may include.
OWNED_HEADERS = [
    (re.compile(r"GL/(freeglut|glut|glew|gl)\.h$"), "host"),
    (re.compile(r"(windows\.h|X11/.*|SDL2?/.*|SDL\.h|GL/glx\.h)$"), "platform"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def library_of(path):
    """The library whose folder holds `path` (relative, with slashes), or None."""
    folders = [f for f in LIBRARIES if path.startswith(f + "/")]
    return max(folders, key=len) if folders else None


def sources(root):
    tops = sorted({folder.split("/")[0] for folder in LIBRARIES})
    for top in tops:
        yield from sorted(p for p in (root / top).rglob("*") if p.suffix in (".h", ".cpp"))


def problems(root):
    for path in sources(root):
        name = path.relative_to(root).as_posix()
        library = library_of(name)
        if library is None:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            where = f"{name}:{number}"
            header = match.group(2)
            if match.group(1) == '"':
                used = library_of(header)
                shared = library in SHARES_HOST_CORE and header in HOST_CORE
                if used not in (None, library) and used not in LIBRARIES[library] and not shared:
                    yield f"{where}: {library}/ must not include {header}"
            for pattern, owner in OWNED_HEADERS:
                if match.group(1) == "<" and pattern.search(header) and library != owner:
                    yield f"{where}: {header} belongs in {owner}/ only"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    found = list(problems(root.resolve()))
    for problem in found:
        print(problem, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
