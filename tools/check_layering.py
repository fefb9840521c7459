#!/usr/bin/env python3
"""Fails when a source file includes a header of a library it does not stand
on, or when files include each other in a cycle.

The libraries and what each may include from, besides itself, are the table
below: one row per library, named by its folder (a file belongs to the
library of the longest folder that holds it). Dependencies point downward
only. The windowing library and OpenGL belong to host/, operating-system
headers to platform/. A file is a header with its source (x.h and x.cpp);
no chain of includes may lead from a file back to itself.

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
    "estimator/results": ["estimator/model", "console"],
    "estimator": ["estimator/model", "estimator/results", "console", "platform"],
    "design": [],
    "host/core": ["console", "platform"],
    "host": ["host/core", "console", "platform"],
    "terminal": ["estimator", "estimator/model", "host/core", "console", "platform"],
    "planner/inputs": ["estimator/model", "console"],
    "planner/output": ["planner/inputs", "design", "estimator/model", "estimator/results", "console",
                       "platform"],
    "planner/run": ["planner/output", "planner/inputs", "design", "estimator/model", "platform"],
    "planner/cli": ["planner/run", "planner/output", "planner/inputs", "design", "estimator/model",
                    "estimator/results", "console"],
    # The R package and the Python module: their core stands on the planner
    # below its command line; the glue of each language on the core.
    "bindings/core": ["planner/run", "planner/output", "planner/inputs", "design",
                      "estimator/model"],
    "bindings/r": ["bindings/core", "planner/inputs"],
    "bindings/python": ["bindings/core", "planner/inputs"],
}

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
                if used not in (None, library) and used not in LIBRARIES[library]:
                    yield f"{where}: {library}/ must not include {header}"
            for pattern, owner in OWNED_HEADERS:
                if match.group(1) == "<" and pattern.search(header) and library != owner:
                    yield f"{where}: {header} belongs in {owner}/ only"


def unit_of(name):
    """x.h and x.cpp are one file of the design: "folder/x"."""
    return name.rsplit(".", 1)[0]


def cycles(root):
    """Each cycle of includes between files, as the files in order."""
    graph = {}
    for path in sources(root):
        name = path.relative_to(root).as_posix()
        used = graph.setdefault(unit_of(name), set())
        for line in path.read_text(errors="replace").splitlines():
            match = INCLUDE.match(line)
            if match and match.group(1) == '"' and (root / match.group(2)).is_file():
                if unit_of(match.group(2)) != unit_of(name):
                    used.add(unit_of(match.group(2)))
    # Depth-first search; a file on the current path reached again closes a cycle.
    state = {}
    path = []
    found = []

    def visit(unit):
        state[unit] = "open"
        path.append(unit)
        for used in sorted(graph.get(unit, ())):
            if state.get(used) == "open":
                found.append(path[path.index(used):] + [used])
            elif used not in state:
                visit(used)
        path.pop()
        state[unit] = "done"

    for unit in sorted(graph):
        if unit not in state:
            visit(unit)
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    found = list(problems(root.resolve()))
    found += ["files include each other: " + " -> ".join(c) for c in cycles(root.resolve())]
    for problem in found:
        print(problem, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
