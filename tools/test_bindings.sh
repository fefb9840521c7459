#!/usr/bin/env bash
# Tests the R package and the Python wheel that tools/build_bindings.sh wrote
# to build/packages/:
#   R       installed into a private library, its testthat suite run, then
#           R CMD check --no-manual, which must give no ERROR and no WARNING
#   Python  the wheel installed into a fresh venv with pip --no-index (NumPy
#           and pandas come from Debian through the system site packages),
#           then its pytest suite
#   both    bindings/cross_check.py: the same bits from R, Python and
#           tarnek-plan --format csv over the worked examples, the README's
#           and random typed texts
# usage: [JOBS=N] tools/test_bindings.sh [tarnek-plan]   (default build/tarnek-plan;
#        JOBS: compiler processes, default one per core)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
packages=$root/build/packages
plan=${1:-$root/build/tarnek-plan}
version=$(sed -n 's/^project(tarnek VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$root/tools/common.sh"
log_tag=bindings

tarball=$packages/tarnek_${version}.tar.gz
wheels=("$packages"/tarnek-"$version"-*.whl)
[[ -f $tarball && -f ${wheels[0]} ]] || "$root/tools/build_bindings.sh"
wheels=("$packages"/tarnek-"$version"-*.whl)

# R never reaches a repository here: suggested packages are looked up in an
# empty local one.
mkdir -p "$work/repository/src/contrib" "$work/rlib"
: >"$work/repository/src/contrib/PACKAGES"
printf 'options(repos = c(CRAN = "file://%s/repository"))\n' "$work" >"$work/Rprofile"
export R_PROFILE_USER=$work/Rprofile
export MAKEFLAGS="-j${JOBS:-$(nproc)}"

log "R: installing into a private library"
R CMD INSTALL --no-html -l "$work/rlib" "$tarball" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; exit 1; }
log "R: testthat"
(cd "$root/bindings/r/tests/testthat" && R_LIBS=$work/rlib Rscript -e \
    'library(testthat); library(tarnek); test_dir(".", reporter = "summary", stop_on_failure = TRUE)')
log "R: R CMD check --no-manual"
(cd "$work" && R CMD check --no-manual "$tarball" >check.log 2>&1) ||
    { cat "$work/check.log" >&2; exit 1; }
status=$(grep '^Status:' "$work/check.log")
log "R CMD check: $status"
if grep -qE 'WARNING|ERROR' <<<"$status"; then
    cat "$work/check.log" >&2
    exit 1
fi

log "Python: a fresh venv, the wheel with --no-index, pytest"
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --no-index --quiet "${wheels[0]}"
# From outside the source tree, so that the installed module is the one tested.
(cd "$work" && "$work/venv/bin/python" -m pytest -p no:cacheprovider "$root/bindings/python/tests")

log "cross-check: R, Python and tarnek-plan"
R_LIBS=$work/rlib "$work/venv/bin/python" "$root/bindings/cross_check.py" "$plan"
