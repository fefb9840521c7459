#!/usr/bin/env bash
# Proves the release packages that tools/package.sh wrote to build/packages/:
#  - lintian --pedantic -I finds nothing in the three .debs (tarnek,
#    tarnek-plan, tarnek-term): no error, warning, info or pedantic tag but
#    the one explained where lintian runs;
#  - the zip holds exactly tarnek.exe, tarnek-plan.exe, tarnek-term.exe,
#    README.txt (which lists the three) and LICENSE.txt; its programs are
#    those in build-windows/, the files the Windows tests ran, and unpacked
#    they give the worked example's digits under Wine;
#  - each .deb is installed alone, with apt-get, into a fresh Debian 12 root
#    of its own (debootstrap --variant=minbase once, through chroot; each
#    package gets a copy of that root), which prints what it pulled in
#    (packages, download, disk) and checks that against a fixed list of
#    libraries it must not pull (no GL, X server, SDL or audio for the
#    planner; ncurses, libtermkey and the C++ runtime only for tarnek-term);
#  - there each program runs the worked example: tarnek on a private Xvfb
#    inside the root (read from the window's pixels by
#    build/installed_window_check), also its error dialog; tarnek-plan its
#    power and a curve picture; tarnek-term its line mode. man finds each
#    page; for tarnek, desktop-file-validate accepts the desktop entry and the
#    icons are in the hicolor theme;
#  - purging the package and what it pulled in gives back the root's package
#    list as it was, and none of the package's files is left behind.
# The fresh-root part needs root, debootstrap and the Debian archive; where the
# machine cannot do it, it says so and exits with status 77 (skipped).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/common.sh"
packages=$root/build/packages
windows=${TARNEK_WINDOWS_BUILD:-$root/build-windows}
checker=${TARNEK_CHECKER:-$root/build/installed_window_check}
# The minbase root, made once and kept for later runs; each package is
# installed into a copy of it. Downloaded packages are kept beside it for all
# the copies (and later runs).
base=$root/build/package-base
archives=$root/build/package-archives
fresh=$root/build/package-root

fail() { log "FAILED: $*"; exit 1; }

programs=(tarnek tarnek-plan tarnek-term)
zip=$(ls "$packages"/tarnek-*-win64.zip 2>/dev/null | head -n 1)
[[ -n $zip ]] || fail "no Windows zip in $packages (run tools/package.sh)"
version=${zip##*/tarnek-}
version=${version%-win64.zip}
declare -A deb
for program in "${programs[@]}"; do
    deb[$program]=$packages/${program}_${version}_amd64.deb
    [[ -f ${deb[$program]} ]] || fail "no ${program}_${version}_amd64.deb in $packages (run tools/package.sh)"
    [[ $(dpkg-deb -f "${deb[$program]}" Package Version) == "Package: $program"$'\n'"Version: $version" ]] ||
        fail "$(basename "${deb[$program]}") is not $program $version"
    dpkg-deb --fsys-tarfile "${deb[$program]}" | tar -xO "./usr/share/man/man1/$program.1.gz" | gzip -d |
        grep -q "\"TARNEK $version\"" || fail "the man page of $program does not name version $version"
done

log "lintian --pedantic -I ${programs[*]}"
tags=$(lintian --pedantic -I "${deb[@]}" 2>&1) || fail "lintian failed:"$'\n'"$tags"
tags=$(grep -v 'running with root privileges' <<<"$tags" || true)
# One tag is explained rather than removed: GCC at -O3 writes parts of string
# literals as immediate operands, and the bytes of two such pieces side by
# side can read as a misspelt word that no text of ours holds. A word that
# does appear in the sources is a real misspelling and fails.
unexplained=
while IFS= read -r tag; do
    [[ -n $tag ]] || continue
    if [[ $tag =~ ^I:\ [a-z-]+:\ spelling-error-in-binary\ ([^ ]+)\  ]] &&
        ! grep -rqw --include='*.cpp' --include='*.h' -- "${BASH_REMATCH[1]}" \
            "$root"/{estimator,console,host,platform,design,planner,terminal}; then
        log "explained: $tag (not a word of the sources: a compiler's piece of a string)"
    else
        unexplained+=$tag$'\n'
    fi
done <<<"$tags"
[[ -z $unexplained ]] || fail "lintian reports:"$'\n'"$unexplained"

log "contents of $(basename "$zip")"
names=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[[ $names == "LICENSE.txt README.txt tarnek-plan.exe tarnek-term.exe tarnek.exe " ]] ||
    fail "the zip holds: $names"
for program in tarnek.exe tarnek-plan.exe tarnek-term.exe; do
    [[ $(unzip -p "$zip" "$program" | sha256sum) == $(sha256sum <"$windows/$program") ]] ||
        fail "the zip's $program is not $windows/$program"
    unzip -p "$zip" README.txt | grep -q "^$program " || fail "the zip's README.txt does not list $program"
done

# The zip's programs under Wine, from the folder it was unpacked into: each
# gives the worked example's digits (tarnek.exe in a real window, through the
# Windows end-to-end test).
result="                *** Estimated Power = .1809371 ***"
wine=$(find_wine64) || fail "wine64 not found (tools/build_windows.sh installs it)"
window_test=${TARNEK_LINUX_BUILD:-$root/build}/tests/windows_window_test
[[ -x $window_test ]] || fail "no $window_test (tools/run_windows_tests.sh builds it)"
unpacked=$(mktemp -d)
use_wine_prefix "$windows"
unzip -q "$zip" -d "$unpacked"
# Standard error to a file: Wine's services keep it open after the program.
on_windows() { env -u DISPLAY "$wine" "$@" 2>>"$root/build/package-wine.log" | tr -d '\r'; }
plan=$(on_windows "$unpacked/tarnek-plan.exe" power --r1 .3 --r2 .1 --rxz .2 --n1 60 --n2 60)
[[ ${plan%%$'\n'*} == "$result" ]] || fail "the zip's tarnek-plan.exe: not the worked example"
transcript=$(printf '0.3\n0.1\n0.2\n60\n60\n1\n1\n\n' | on_windows "$unpacked/tarnek-term.exe")
grep -qxF "$result" <<<"$transcript" || fail "the zip's tarnek-term.exe: not the worked example"
TARNEK_WINDOWS_EXE=$unpacked/tarnek.exe WINE=$wine "$window_test" --gtest_brief=1 \
    --gtest_filter=WindowsWindow.WorkedExampleShowsItsResultsAndEndsOnAKey >/dev/null ||
    fail "the zip's tarnek.exe: not the worked example"
"$(dirname "$wine")/wineserver" -k 2>/dev/null || true
rm -rf "$unpacked"
log "the zip's tarnek.exe, tarnek-plan.exe and tarnek-term.exe ran the worked example under Wine"

skip() { log "SKIPPED the fresh-root install: $*"; exit 77; }
[[ $(id -u) -eq 0 ]] || skip "it needs root for debootstrap and chroot"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
[[ -x $checker ]] || fail "no $checker (cmake --build build --target installed_window_check)"

# The Debian archive this machine's apt uses, for the fresh root too.
mirror=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\/debian\)$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
[[ -n $mirror ]] || mirror=$(sed -n 's/^deb[[:space:]]\+\([^[:space:]]*\/debian\)[[:space:]]\+bookworm[[:space:]].*/\1/p' /etc/apt/sources.list 2>/dev/null | head -n 1)
[[ -n $mirror ]] || skip "no Debian archive found in this machine's apt sources"

mounted=()
xvfb_pid=
unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
    mounted=()
}
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    unmount_all
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
in_root() { chroot "$fresh" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
apt_in_root() { in_root env DEBIAN_FRONTEND=noninteractive apt-get -y "$@"; }

# A root left by a run that was killed may still have /proc and /dev bound
# into it: unbind them before removing it, and never cross into another file
# system while removing.
remove_root() {
    local target
    while read -r target; do umount -l "$target" 2>/dev/null || true; done < <(
        awk -v root="$1/" 'index($2, root) == 1 { print $2 }' /proc/mounts | sort -r)
    rm -rf --one-file-system "$1"
}

if [[ ! -f $base/.tarnek-base-ready ]]; then
    remove_root "$base"
    log "debootstrap --variant=minbase bookworm into $base"
    started=$SECONDS
    debootstrap --variant=minbase bookworm "$base" "$mirror" >"$root/build/debootstrap.log" 2>&1 ||
        skip "debootstrap failed here (see build/debootstrap.log)"
    touch "$base/.tarnek-base-ready"
    log "base root ready ($((SECONDS - started)) s)"
fi
mkdir -p "$archives/partial"

# A copy of the base root at $fresh, with /proc, /dev and the shared package
# cache bound into it and fresh package lists.
make_fresh_root() {
    remove_root "$fresh"
    cp -a --reflink=auto "$base" "$fresh"
    local m
    for m in proc dev dev/pts; do
        mount --bind "/$m" "$fresh/$m" || skip "cannot bind /$m into the fresh root"
        mounted+=("$fresh/$m")
    done
    mount --bind "$archives" "$fresh/var/cache/apt/archives" || skip "cannot bind the package cache"
    mounted+=("$fresh/var/cache/apt/archives")
    apt_in_root update -qq >>"$apt_log" 2>&1 || fail "apt-get update in the fresh root (see $apt_log)"
}

installed_packages() { in_root dpkg-query -W -f '${Package}\n' | sort; }

# Installs package $1 alone (with apt-get's options after it), prints what it
# pulled in and sets $pulled to the names of the packages that came with it.
install_alone() {
    local program=$1 before output started=$SECONDS
    shift
    before=$(installed_packages)
    cp "${deb[$program]}" "$fresh/tmp/"
    output=$(apt_in_root install "$@" "/tmp/$(basename "${deb[$program]}")" 2>&1) ||
        { printf '%s\n' "$output" >>"$apt_log"; fail "apt-get install $program (see $apt_log)"; }
    printf '%s\n' "$output" >>"$apt_log"
    pulled=$(comm -13 <(printf '%s\n' "$before") <(installed_packages) | grep -vx "$program" || true)
    local count download disk
    count=$(sed -n 's/^.* upgraded, \([0-9]*\) newly installed,.*$/\1/p' <<<"$output")
    # "Need to get 0 B/67.9 MB" when the cache has them: the total counts.
    download=$(sed -n 's/^Need to get \([^/]*\/\)\?\([^ ]* [kMG]\?B\) of archives\.$/\2/p' <<<"$output")
    disk=$(sed -n 's/^After this operation, \(.*\) of additional disk space will be used\.$/\1/p' <<<"$output")
    printf '%s\n' "$pulled" >"$root/build/package-pulled-$program.txt"
    log "$program installed alone${1:+ $*} ($((SECONDS - started)) s): $count packages (itself included), ${download:-0 B} to download, ${disk:-0 B} on disk"
}

# Fails when a package matching the extended regular expression $2 came with $1.
must_not_pull() {
    local program=$1 pattern=$2 found
    found=$(grep -E "$pattern" <<<"$pulled" || true)
    [[ -z $found ]] || fail "$program pulled in $(tr '\n' ' ' <<<"$found")"
}

# Purges $1 and every package that came with it (and the extra packages
# named after it); the root must then list the packages it had before, and
# none of the package's files may be left.
remove_without_trace() {
    local program=$1 before=$2
    shift 2
    local files
    files=$(dpkg-deb --fsys-tarfile "${deb[$program]}" | tar -t | sed 's|^\./|/|' | grep -v '/$')
    apt_in_root purge -qq "$program" "$@" >>"$apt_log" 2>&1 || fail "apt-get purge $program"
    apt_in_root autoremove --purge -qq >>"$apt_log" 2>&1 || fail "apt-get autoremove after $program"
    local left= file
    for file in $files; do [[ -e $fresh$file ]] && left+=" $file"; done
    [[ -d $fresh/usr/share/doc/$program ]] && left+=" /usr/share/doc/$program/"
    [[ -z $left ]] || fail "left behind after removing $program:$left"
    local changed
    changed=$(diff <(printf '%s\n' "$before") <(installed_packages) | grep '^[<>]' | tr '\n' ' ' || true)
    [[ -z $changed ]] || fail "the root's packages differ after removing $program: $changed"
    log "removing $program left nothing behind"
}

no_display_or_audio='^(libgl|libglx|libegl|libgles|libopengl|libglu|freeglut|libglut|libglew|mesa|libgbm|libdrm|libllvm|libvulkan|xserver|xvfb|libsdl|libpulse|libasound|libsndfile|libpipewire|libjack|libwayland|libdecor|dbus|libdbus)'

# Runs the installed TARNEK once under one check; it must end with status 0.
run_installed() {
    local check=$1 status=0
    in_root env DISPLAY=":$number" /usr/bin/tarnek &
    local pid=$!
    TARNEK_CHECK_DISPLAY=":$number" "$checker" --gtest_filter="InstalledTarnek.$check" ||
        fail "the installed TARNEK: $check"
    for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    wait "$pid" || status=$?
    [[ $status -eq 0 ]] || fail "the installed TARNEK ended with status $status after $check"
}

check_window_program() {
    must_not_pull tarnek '^(xserver|xvfb)'
    # Only for running the check, not TARNEK's own dependencies: an X server
    # with the core fonts every desktop's server has (the message boxes draw
    # with them).
    apt_in_root install -qq --no-install-recommends xvfb xauth xfonts-base >>"$apt_log" 2>&1 ||
        fail "apt-get install of the checking tools (see $apt_log)"
    # Xvfb inside the root; its abstract socket is reachable from outside.
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    chroot "$fresh" env -i PATH=/usr/bin:/bin Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    xvfb_pid=$!
    read -r -t 30 number <"$fifo" || fail "Xvfb did not start in the fresh root"
    rm -f "$fifo"
    run_installed ShowsTheFirstScreenAndRunsTheWorkedExample
    run_installed ShowsTheErrorDialogAndEndsOnNo
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
    log "the installed tarnek ran the worked example and the error dialog and ended with status 0"
    desktop-file-validate "$fresh/usr/share/applications/tarnek.desktop" || fail "desktop-file-validate"
    local size
    for size in 16 24 32 48 64 128 256; do
        [[ -f $fresh/usr/share/icons/hicolor/${size}x${size}/apps/tarnek.png ]] || fail "no ${size}x${size} icon"
    done
    log "the desktop entry and the icons are in place"
}

check_planner() {
    must_not_pull tarnek-plan "$no_display_or_audio"
    local plan
    plan=$(in_root tarnek-plan power --r1 .3 --r2 .1 --rxz .2 --n1 60 --n2 60)
    [[ ${plan%%$'\n'*} == "$result" ]] || fail "the installed tarnek-plan's worked example"
    in_root tarnek-plan curve --r1 .3 --r2 .1 --rxz .2 --n 20:200:20 --out /tmp/curve.png >/dev/null ||
        fail "the installed tarnek-plan's curve"
    [[ $(head -c 8 "$fresh/tmp/curve.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
        fail "the installed tarnek-plan's curve is not a PNG"
    log "the installed tarnek-plan ran the worked example and drew its curve"
}

# Without its recommended cairo the planner runs every verb but the curve,
# which says what is missing (status 2) before doing any work.
check_planner_without_cairo() {
    [[ -z $pulled ]] || fail "tarnek-plan without recommends pulled in $(tr '\n' ' ' <<<"$pulled")"
    local plan status=0 message
    plan=$(in_root tarnek-plan power --r1 .3 --r2 .1 --rxz .2 --n1 60 --n2 60)
    [[ ${plan%%$'\n'*} == "$result" ]] || fail "tarnek-plan without cairo: the worked example"
    message=$(in_root tarnek-plan curve --r1 .3 --r2 .1 --rxz .2 --n 20:200:20 --out /tmp/curve.png 2>&1) ||
        status=$?
    [[ $status -eq 2 && $message == *"needs cairo"*"apt install libcairo2"* && ! -e $fresh/tmp/curve.png ]] ||
        fail "tarnek-plan without cairo: the curve gave status $status: $message"
    log "tarnek-plan without cairo ran the worked example, and its curve asks for libcairo2"
}

check_terminal_program() {
    must_not_pull tarnek-term "$no_display_or_audio"
    # Nothing but ncurses, libtermkey (with unibilium, its terminfo reader)
    # and the C++ runtime (those that minbase lacks); libgpm2 is the console
    # mouse library that libncursesw6 recommends.
    local other
    other=$(grep -vxE 'libncursesw6|libtinfo6|ncurses-base|libgpm2|libtermkey1|libunibilium4|libstdc\+\+6|libgcc-s1' \
        <<<"$pulled" || true)
    [[ -z $other ]] ||
        fail "tarnek-term pulled in more than ncurses, libtermkey and the C++ runtime: $(tr '\n' ' ' <<<"$other")"
    local transcript
    transcript=$(in_root sh -c "printf '0.3\\n0.1\\n0.2\\n60\\n60\\n1\\n1\\n\\n' | tarnek-term --plain")
    grep -qxF "$result" <<<"$transcript" || fail "the installed tarnek-term's worked example"
    log "the installed tarnek-term ran the worked example"
}

apt_log=$root/build/package-root-apt.log
: >"$apt_log"
# Each package as apt-get installs it, and the planner also without the
# recommended cairo, as a server's install may take it.
for install in tarnek tarnek-plan tarnek-term "tarnek-plan --no-install-recommends"; do
    program=${install%% *}
    make_fresh_root
    before=$(installed_packages)
    # shellcheck disable=SC2086 # the package and apt-get's options
    install_alone $install
    [[ $(in_root "$program" --version 2>/dev/null || true) == "$program $version" || $program == tarnek ]] ||
        fail "$program --version"
    extra=()
    case $program in
        tarnek) check_window_program; extra=(xvfb xauth xfonts-base) ;;
        tarnek-plan) if [[ $install == *--no-install-recommends ]]; then check_planner_without_cairo; else check_planner; fi ;;
        tarnek-term) check_terminal_program ;;
    esac
    # This machine's man finds the page in the root's manual.
    man -M "$fresh/usr/share/man" -w "$program" >/dev/null || fail "man -w $program"
    remove_without_trace "$program" "$before" "${extra[@]}"
    unmount_all
done
remove_root "$fresh"
log "all package checks passed"
