#!/usr/bin/env python3
"""Fails when a source file includes a header from a layer above its own.

Dependencies point downward only: estimator/, host/, planner/ and terminal/
over console/ over platform/; planner/ and terminal/ may use estimator/ but
not host/, except that terminal/ stands on the host's display-free core. The windowing library and OpenGL belong to host/, operating-system
headers to platform/.

usage: tools/check_layering.py [source root]   (default: the repository)
"""
import pathlib
import re
import sys

# The project folders each layer may include from, besides its own.
ALLOWED = {
    "platform": set(),
    "console": {"platform"},
    "estimator": {"console", "platform"},
    "host": {"console", "platform"},
    "design": set(),
    "planner": {"design", "estimator", "console", "platform"},
    "terminal": {"estimator", "console", "platform"},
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

# System headers that only one layer may include.
OWNED_HEADERS = [
    (re.compile(r"GL/(freeglut|glut|glew|gl)\.h$"), "host"),
    (re.compile(r"(windows\.h|X11/.*|SDL2?/.*|SDL\.h|GL/glx\.h)$"), "platform"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def problems(root):
    for layer, allowed in ALLOWED.items():
        folder = root / layer
        if not folder.is_dir():
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                where = f"{path.relative_to(root)}:{number}"
                header = match.group(2)
                top = header.split("/", 1)[0]
                shared = layer in SHARES_HOST_CORE and header in HOST_CORE
                if (match.group(1) == '"' and top in ALLOWED and top != layer and top not in allowed
                        and not shared):
                    yield f"{where}: {layer}/ must not include {header}"
                for pattern, owner in OWNED_HEADERS:
                    if match.group(1) == "<" and pattern.search(header) and layer != owner:
                        yield f"{where}: {header} belongs in {owner}/ only"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    found = list(problems(root.resolve()))
    for problem in found:
        print(problem, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
