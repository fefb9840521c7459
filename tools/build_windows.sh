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
    install_missing g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 dpkg-dev cmake make googletest \
        pkg-config libcli11-dev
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

# Unpacks Debian's source package $1 like fetch_source, or, where the archive
# gives only its upstream tarball (the Debian part of the source package is
# not served everywhere), that tarball as it is; prints the folder.
fetch_source_or_orig() {
    local package=$1 folder
    folder=$(find "$deps/src" -maxdepth 1 -type d -name "$package-*" 2>/dev/null | head -n 1)
    if [[ -z $folder ]]; then
        folder=$(fetch_source "$package" 2>/dev/null) || folder=
    fi
    if [[ -z $folder ]]; then
        local orig
        orig=$(find "$deps/src" -maxdepth 1 -name "${package}_*.orig.tar.*" | head -n 1)
        [[ -n $orig ]] || { log "no source of $package"; return 1; }
        tar -xf "$orig" -C "$deps/src"
        folder=$(find "$deps/src" -maxdepth 1 -type d -name "${2:-$package}-*" | head -n 1)
    fi
    printf '%s\n' "$folder"
}

# cairo and what it needs for tarnek-plan's curve, static, with the Windows
# font backend (GDI) instead of FreeType and fontconfig: pixman, libpng and
# the MinGW zlib. cairo's own build would also make its tests and tools; only
# its library folder is built.
cross_configure() {
    local source=$1 work=$2 log_file=$3
    shift 3
    mkdir -p "$work"
    (cd "$work" && PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig \
        CC=x86_64-w64-mingw32-gcc-posix CFLAGS="-O2" \
        "$source/configure" --host=x86_64-w64-mingw32 --prefix="$prefix" \
        --enable-static --disable-shared "$@") >"$log_file" 2>&1 ||
        { tail -n 30 "$log_file"; return 1; }
}

build_pixman() {
    [[ -f $prefix/lib/libpixman-1.a ]] && return
    local source
    source=$(fetch_source_or_orig pixman)
    log "building pixman from $(basename "$source")"
    local started=$SECONDS
    local work=$deps/build-pixman
    cross_configure "$source" "$work" "$deps/pixman.log" --disable-gtk --disable-libpng --disable-openmp
    make -C "$work/pixman" -j "$jobs" install >>"$deps/pixman.log" 2>&1 || { tail -n 30 "$deps/pixman.log"; return 1; }
    make -C "$work" install-pkgconfigDATA >>"$deps/pixman.log" 2>&1
    log "pixman built ($((SECONDS - started)) s)"
}

build_libpng() {
    [[ -f $prefix/lib/libpng16.a ]] && return
    # The MinGW zlib, static: beside the import library of zlib1.dll in the
    # sysroot, the linker would take that; in the prefix it is found first.
    cp /usr/x86_64-w64-mingw32/lib/libz.a "$prefix/lib/"
    local source
    source=$(fetch_source_or_orig libpng1.6 libpng)
    log "building libpng from $(basename "$source")"
    local started=$SECONDS
    cmake -S "$source" -B "$deps/build-libpng" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_USE_STATIC_LIBS=ON >"$deps/libpng.log" 2>&1 || { tail -n 30 "$deps/libpng.log"; return 1; }
    cmake --build "$deps/build-libpng" -j "$jobs" >>"$deps/libpng.log" 2>&1 || { tail -n 30 "$deps/libpng.log"; return 1; }
    cmake --install "$deps/build-libpng" >>"$deps/libpng.log" 2>&1
    log "libpng built ($((SECONDS - started)) s)"
}

build_cairo() {
    [[ -f $prefix/lib/libcairo.a ]] && return
    local source
    source=$(fetch_source_or_orig cairo)
    log "building cairo from $(basename "$source")"
    local started=$SECONDS
    # Debian's patches change the autotools inputs for Debian's own
    # autoreconf; the files generated from them in the upstream tarball serve
    # this build, so they are made newer than the inputs, in the order in
    # which they are made, and make leaves them be.
    touch "$source/aclocal.m4"
    touch "$source/configure" "$source/config.h.in"
    find "$source" -name Makefile.in -exec touch {} +
    local work=$deps/build-cairo
    cross_configure "$source" "$work" "$deps/cairo.log" \
        --enable-win32 --enable-win32-font --enable-png --enable-svg --enable-pdf \
        --disable-ps --disable-xlib --disable-xcb --disable-ft --disable-fc --disable-script \
        --disable-interpreter --disable-trace --disable-gobject --disable-egl --disable-glx \
        --disable-tee --disable-xml --disable-symbol-lookup --disable-full-testing \
        --disable-gtk-doc --disable-valgrind
    make -C "$work/src" -j "$jobs" install >>"$deps/cairo.log" 2>&1 || { tail -n 30 "$deps/cairo.log"; return 1; }
    # A static cairo's header must not declare its functions as DLL imports;
    # its Windows surface and fonts need GDI and AlphaBlend (msimg32), and the
    # checks of _FORTIFY_SOURCE, which cairo's build turns on, live in libssp.
    sed -i -e 's/^Cflags: /Cflags: -DCAIRO_WIN32_STATIC_BUILD /' \
        -e 's/^Libs.private: */Libs.private: -lgdi32 -lmsimg32 -lssp /' "$prefix/lib/pkgconfig/cairo.pc"
    log "cairo built ($((SECONDS - started)) s)"
}

# CLI11 is headers only: tarnek-plan's cross build takes the build machine's
# headers, copied into the prefix with a package file of its own, so that
# nothing else of the machine's /usr/include reaches the MinGW compiler.
install_cli11() {
    [[ -f $prefix/lib/cmake/CLI11/CLI11Config.cmake ]] && return
    mkdir -p "$prefix/include" "$prefix/lib/cmake/CLI11"
    cp -r /usr/include/CLI "$prefix/include/"
    cat >"$prefix/lib/cmake/CLI11/CLI11Config.cmake" <<'EOF_CONFIG'
# CLI11's headers, copied from the build machine by tools/build_windows.sh.
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/../../../include")
endif()
EOF_CONFIG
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

# Each program must run from its own folder on any Windows: it may import
# only from the DLLs that come with the system.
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
    build_pixman
    build_libpng
    build_cairo
    install_cli11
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
    local program
    for program in tarnek tarnek-plan tarnek-term; do
        if [[ -f $build/$program.exe ]]; then check_system_dlls_only "$build/$program.exe"; fi
    done
    log "project built ($((SECONDS - started)) s): $build/tarnek.exe, tarnek-plan.exe, tarnek-term.exe"
}

main "$@"
