#!/usr/bin/env bash
# Builds the R source package and the Python wheel into build/packages/:
#   tarnek_<version>.tar.gz               R CMD INSTALL it
#   tarnek-<version>-<python tags>.whl    pip install it (in a venv)
# Both are staged in build-bindings/: the binding's own files from bindings/r
# or bindings/python, and below them the project's C++ sources that the glue
# needs (bindings/stage_sources.py follows the includes), so that each package
# is compiled from the repository's one copy of every source. Offline: only
# Debian's R, Rcpp, Python, setuptools, pybind11 and build are used.
# JOBS=N sets the compiler processes for the wheel (default one per core).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
packages=$root/build/packages
stage=$root/build-bindings
python=/usr/bin/python3  # Debian's, with its pybind11 and NumPy
version=$(sed -n 's/^project(tarnek VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

. "$root/tools/common.sh"
log_tag=bindings

# Copies a binding's files and the sources its glue includes; prints the
# objects the sources compile to, relative to the source folder.
stage_binding() {
    local from=$1 to=$2 sources=$3
    rm -rf "$to"
    mkdir -p "$(dirname "$to")"
    cp -r "$from" "$to"
    "$python" "$root/bindings/stage_sources.py" "$to/$sources/project" "$to/$sources"/*.cpp
}

mkdir -p "$packages"

# R: DESCRIPTION is made from its .in file, and src/Makevars.in gets the
# objects (configure makes src/Makevars from it when the package is installed).
r_stage=$stage/r/tarnek
sources=$(stage_binding "$root/bindings/r" "$r_stage" src)
objects=$(printf '%s\n' "$sources" | sed 's|^|project/|; s|\.cpp$|.o|' | tr '\n' ' ')
sed "s/@VERSION@/$version/" "$r_stage/DESCRIPTION.in" >"$r_stage/DESCRIPTION"
sed -i "s|@OBJECTS@|$objects|" "$r_stage/src/Makevars.in"
rm "$r_stage/DESCRIPTION.in"
rm -f "$packages"/tarnek_*.tar.gz
(cd "$stage/r" && R CMD build --no-manual --no-build-vignettes tarnek >build.log 2>&1) ||
    { cat "$stage/r/build.log" >&2; exit 1; }
cp "$stage/r/tarnek_${version}.tar.gz" "$packages/"
log "wrote $packages/tarnek_${version}.tar.gz"

# Python: setup.py compiles the glue and the sources listed in sources.txt.
py_stage=$stage/python/tarnek
sources=$(stage_binding "$root/bindings/python" "$py_stage" src)
printf '%s\n' "$sources" | sed 's|^|src/project/|' >"$py_stage/sources.txt"
printf '%s\n' "$version" >"$py_stage/VERSION"
rm -f "$packages"/tarnek-*.whl
(cd "$py_stage" && TARNEK_BUILD_JOBS=${JOBS:-$(nproc)} "$python" -m build --wheel --no-isolation --outdir "$packages" . >build.log 2>&1) ||
    { cat "$py_stage/build.log" >&2; exit 1; }
log "wrote $(ls "$packages"/tarnek-"$version"-*.whl)"
