#!/usr/bin/env bash
# Builds the release packages into build/packages/:
#   tarnek_<version>_amd64.deb       the window program, its man page, the
#                                    desktop entry and the icons
#   tarnek-plan_<version>_amd64.deb  the planner and its man page
#   tarnek-term_<version>_amd64.deb  the terminal program and its man page
#                                    (each .deb with the Debian documents)
#   tarnek-<version>-win64.zip       tarnek.exe, tarnek-plan.exe, tarnek-term.exe,
#                                    README.txt and LICENSE.txt
# The Windows programs in the zip are those in build-windows/ as they stand
# (the files the Windows tests ran); tools/build_windows.sh makes them first
# when one is missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/common.sh"
packages=$root/build/packages
windows=${TARNEK_WINDOWS_BUILD:-$root/build-windows}

# The release preset's build, hardened as Debian builds are (its flags are in
# CMakePresets.json); after tools/dev test's Release step nothing is rebuilt.
release=$root/build-release
cmake --preset release >/dev/null
cmake --build --preset release -j "${JOBS:-$(nproc)}"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$release/CMakeCache.txt")

mkdir -p "$packages"
rm -f "$packages"/tarnek*_amd64.deb "$packages"/tarnek-*-win64.zip
rm -rf "$release/cpack"
(cd "$release" && cpack -G DEB -B "$release/cpack" >/dev/null)
for name in tarnek tarnek-plan tarnek-term; do
    cp "$release/cpack/${name}_${version}_amd64.deb" "$packages/"
    log "wrote $packages/${name}_${version}_amd64.deb"
done

windows_programs=(tarnek.exe tarnek-plan.exe tarnek-term.exe)
for program in "${windows_programs[@]}"; do
    [[ -f $windows/$program ]] || { "$root/tools/build_windows.sh"; break; }
done
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
for program in "${windows_programs[@]}"; do cp "$windows/$program" "$staging/"; done
# Windows users open these in Notepad: CRLF line ends.
sed 's/$/\r/' "$release/packaging/README.txt" >"$staging/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$staging/LICENSE.txt"
touch -d "2026-12-22 00:00:00" "$staging"/*
(cd "$staging" && zip -q -X "$packages/tarnek-${version}-win64.zip" "${windows_programs[@]}" README.txt LICENSE.txt)
log "wrote $packages/tarnek-${version}-win64.zip"
