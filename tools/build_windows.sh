#!/usr/bin/env bash
# Cross-builds TARNEK for 64-bit Windows: build-windows/tarnek.exe (stripped,
# its debug information in build-windows/tarnek.exe.debug beside it) and the
# unit test programs (build-windows/tests/*_test.exe).
#
# Installs the MinGW-w64 compilers and Wine through apt-get when they are
# missing, builds static freeglut and GLEW (from Debian's own source packages)
# and GoogleTest (from /usr/src/googletest) with the MinGW toolchain once, and
# keeps them in build-windows/deps/. Running it again only rebuilds the project.
#
# Debian's source packages are fetched through a private apt state in
# build-windows/deps/apt/, made from the machine's own source list, so the
# system's apt configuration and lists stay as they are.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TARNEK_WINDOWS_BUILD:-$root/build-windows}
deps=$build/deps
prefix=$deps/prefix
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${JOBS:-$(nproc)}


. "$root/tools/common.sh"

install_missing_packages() {
    install_missing g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 dpkg-dev cmake make googletest
}

# apt-get with lists, cache and source list of its own under $deps/apt.
private_apt() {
    local apt=$deps/apt
    apt-get -o Dir::Etc::SourceList="$apt/sources.list" \
        -o Dir::Etc::SourceParts="$apt/sources.list.d" \
        -o Dir::State::Lists="$apt/lists" \
        -o Dir::Cache="$apt/cache" "$@"
}

# The machine's own archives, asked for source packages only.
make_private_sources() {
    local apt=$deps/apt
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
    : >"$apt/sources.list"
    if [[ -f /etc/apt/sources.list ]]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt/sources.list"
    fi
    for parts in /etc/apt/sources.list.d/*.sources; do
        [[ -f $parts ]] || continue
        sed 's/^Types:.*/Types: deb-src/' "$parts" >"$apt/sources.list.d/$(basename "$parts")"
    done
    for list in /etc/apt/sources.list.d/*.list; do
        [[ -f $list ]] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >"$apt/sources.list.d/$(basename "$list")"
    done
}

# Unpacks Debian's source package $1 into $deps/src and prints its folder.
fetch_source() {
    local package=$1
    mkdir -p "$deps/src"
    local existing
    existing=$(find "$deps/src" -maxdepth 1 -type d -name "$package-*" | head -n 1)
    if [[ -z $existing ]]; then
        if [[ ! -f $deps/apt/updated ]]; then
            make_private_sources
            private_apt update -qq >&2
            touch "$deps/apt/updated"
        fi
        (cd "$deps/src" && private_apt source -qq "$package" >&2)
        existing=$(find "$deps/src" -maxdepth 1 -type d -name "$package-*" | head -n 1)
    fi
    printf '%s\n' "$existing"
}

build_freeglut() {
    [[ -f $prefix/lib/libfreeglut_static.a ]] && return
    local source
    source=$(fetch_source freeglut)
    log "building freeglut from $(basename "$source")"
    cmake -S "$source" -B "$deps/build-freeglut" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON \
        -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_REPLACE_GLUT=OFF \
        -DFREEGLUT_PRINT_ERRORS=OFF -DFREEGLUT_PRINT_WARNINGS=OFF >"$deps/freeglut.log" 2>&1
    cmake --build "$deps/build-freeglut" -j "$jobs" >>"$deps/freeglut.log" 2>&1
    cmake --install "$deps/build-freeglut" >/dev/null
}

# GLEW is one generated C file; compiling it directly is all its build does
# for a static library.
build_glew() {
    [[ -f $prefix/lib/libglew32s.a ]] && return
    local source
    source=$(fetch_source glew)
    log "building GLEW from $(basename "$source")"
    local work=$deps/build-glew
    mkdir -p "$work" "$prefix/lib" "$prefix/include/GL"
    x86_64-w64-mingw32-gcc-posix -O2 -DGLEW_STATIC -DGLEW_NO_GLU -I"$source/include" \
        -c "$source/src/glew.c" -o "$work/glew.o"
    x86_64-w64-mingw32-ar rcs "$prefix/lib/libglew32s.a" "$work/glew.o"
    cp "$source"/include/GL/*.h "$prefix/include/GL/"
}

build_googletest() {
    [[ -f $prefix/lib/libgtest.a ]] && return
    log "building GoogleTest from /usr/src/googletest"
    cmake -S /usr/src/googletest -B "$deps/build-googletest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF >/dev/null
    cmake --build "$deps/build-googletest" -j "$jobs" >/dev/null
    cmake --install "$deps/build-googletest" >/dev/null
}

# tarnek.exe must run from its own folder on any Windows: it may import only
# from the DLLs that come with the system.
check_system_dlls_only() {
    local exe=$1 imports
    imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
    local foreign
    foreign=$(grep -viE '^(kernel32|user32|gdi32|advapi32|msvcrt|opengl32|winmm)\.dll$' <<<"$imports" || true)
    if [[ -n $foreign ]]; then
        log "$exe needs DLLs that Windows does not ship: $foreign"
        return 1
    fi
    log "$(basename "$exe") imports only $(tr '\n' ' ' <<<"$imports")"
}

main() {
    install_missing_packages
    local started=$SECONDS
    build_freeglut
    build_glew
    build_googletest
    log "dependencies ready ($((SECONDS - started)) s)"

    started=$SECONDS
    # Test discovery runs the test programs, so it waits until ctest runs
    # them, under Wine.
    cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_PREFIX_PATH="$prefix" \
        -DTARNEK_BUILD_BENCHMARKS=OFF -DZLIB_USE_STATIC_LIBS=ON -DTARNEK_WARNINGS_AS_ERRORS=ON \
        -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$(find_wine64 || true)" >/dev/null
    cmake --build "$build" -j "$jobs" "$@"
    if [[ -f $build/tarnek.exe ]]; then check_system_dlls_only "$build/tarnek.exe"; fi
    log "project built ($((SECONDS - started)) s): $build/tarnek.exe"
}

main "$@"
