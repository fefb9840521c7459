#!/usr/bin/env bash
# Proves the release packages that tools/package.sh wrote to build/packages/:
#  - lintian finds no error in the .deb (its warnings are printed);
#  - the zip holds exactly tarnek.exe, README.txt and LICENSE.txt, and its
#    tarnek.exe is build-windows/tarnek.exe, the file the Windows tests ran;
#  - in a fresh Debian 12 root (debootstrap --variant=minbase, through chroot)
#    apt-get installs the .deb with every dependency, TARNEK starts on a
#    private Xvfb inside that root and shows its first screen and the worked
#    example and its error dialog (read from the window's pixels by
#    build/installed_window_check),
#    man finds its page, desktop-file-validate accepts the desktop entry, the
#    icons are in the hicolor theme, and
#    removing the package leaves none of its files behind.
# The fresh-root part needs root, debootstrap and the Debian archive; where the
# machine cannot do it, it says so and exits with status 77 (skipped).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/common.sh"
packages=$root/build/packages
windows=${TARNEK_WINDOWS_BUILD:-$root/build-windows}
checker=${TARNEK_CHECKER:-$root/build/installed_window_check}
fresh=$root/build/package-root

log() { printf '[test_packages] %s\n' "$*"; }
fail() { log "FAILED: $*"; exit 1; }

deb=$(ls "$packages"/tarnek_*_amd64.deb 2>/dev/null | head -n 1)
zip=$(ls "$packages"/tarnek-*-win64.zip 2>/dev/null | head -n 1)
[[ -n $deb && -n $zip ]] || fail "no packages in $packages (run tools/package.sh)"

version=$(dpkg-deb -f "$deb" Version)
[[ $(basename "$deb") == "tarnek_${version}_amd64.deb" && $(basename "$zip") == "tarnek-${version}-win64.zip" ]] ||
    fail "the package names do not carry the version $version"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/tarnek.1.gz | gzip -d | grep -q "\"TARNEK $version\"" ||
    fail "the man page does not name version $version"

log "lintian $(basename "$deb")"
lintian --fail-on error --display-level '>=warning' "$deb" || fail "lintian reports errors"

log "contents of $(basename "$zip")"
names=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[[ $names == "LICENSE.txt README.txt tarnek.exe " ]] || fail "the zip holds: $names"
[[ $(unzip -p "$zip" tarnek.exe | sha256sum) == $(sha256sum <"$windows/tarnek.exe") ]] ||
    fail "the zip's tarnek.exe is not $windows/tarnek.exe"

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
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    local m
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
in_root() { chroot "$fresh" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

# A root left by a run that was killed may still have /proc and /dev bound
# into it: unbind them before removing it, and never cross into another file
# system while removing.
while read -r target; do umount -l "$target" 2>/dev/null || true; done < <(
    awk -v root="$fresh/" 'index($2, root) == 1 { print $2 }' /proc/mounts | sort -r)
rm -rf --one-file-system "$fresh"
log "debootstrap --variant=minbase bookworm into $fresh"
started=$SECONDS
debootstrap --variant=minbase bookworm "$fresh" "$mirror" >"$root/build/debootstrap.log" 2>&1 ||
    skip "debootstrap failed here (see build/debootstrap.log)"
log "fresh root ready ($((SECONDS - started)) s)"
for m in proc dev dev/pts; do
    mount --bind "/$m" "$fresh/$m" || skip "cannot bind /$m into the fresh root"
    mounted+=("$fresh/$m")
done

cp "$deb" "$fresh/tmp/"
started=$SECONDS
apt_log=$root/build/package-root-apt.log
in_root apt-get update -qq >"$apt_log" 2>&1
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" >>"$apt_log" 2>&1 ||
    fail "apt-get install of the package (see $apt_log)"
log "installed with its dependencies ($((SECONDS - started)) s)"
# Only for running the check, not TARNEK's own dependencies: an X server with
# the core fonts every desktop's server has (the message boxes draw with them).
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xauth xfonts-base man-db >>"$apt_log" 2>&1 ||
    fail "apt-get install of the checking tools (see $apt_log)"

# Xvfb inside the root; its abstract socket is reachable from outside.
fifo=$(mktemp -u)
mkfifo "$fifo"
chroot "$fresh" env -i PATH=/usr/bin:/bin Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 30 number <"$fifo" || fail "Xvfb did not start in the fresh root"
rm -f "$fifo"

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
run_installed ShowsTheFirstScreenAndRunsTheWorkedExample
run_installed ShowsTheErrorDialogAndEndsOnNo
log "the installed tarnek ran the worked example and the error dialog and ended with status 0"

# The other two programs run from the package alone, and all three agree on
# the version.
result="                *** Estimated Power = .1809371 ***"
plan=$(in_root tarnek-plan power --r1 .3 --r2 .1 --rxz .2 --n1 60 --n2 60)
[[ ${plan%%$'\n'*} == "$result" ]] ||
    fail "the installed tarnek-plan's worked example"
transcript=$(in_root sh -c "printf '0.3\\n0.1\\n0.2\\n60\\n60\\n1\\n1\\n\\n' | tarnek-term --plain")
grep -qxF "$result" <<<"$transcript" ||
    fail "the installed tarnek-term's worked example"
for program in tarnek-plan tarnek-term; do
    [[ $(in_root "$program" --version) == "$program $version" ]] || fail "$program --version"
done
log "tarnek-plan and tarnek-term ran the worked example"

for program in tarnek tarnek-plan tarnek-term; do
    in_root man -w "$program" >/dev/null || fail "man -w $program"
done
desktop-file-validate "$fresh/usr/share/applications/tarnek.desktop" || fail "desktop-file-validate"
for size in 16 24 32 48 64 128 256; do
    [[ -f $fresh/usr/share/icons/hicolor/${size}x${size}/apps/tarnek.png ]] || fail "no ${size}x${size} icon"
done
log "man pages and the desktop entry are in place"

files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|' | grep -v '/$')
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq tarnek >>"$apt_log" 2>&1 || fail "apt-get purge tarnek"
left=
for file in $files; do [[ -e $fresh$file ]] && left+=" $file"; done
[[ -d $fresh/usr/share/doc/tarnek ]] && left+=" /usr/share/doc/tarnek/"
[[ -z $left ]] || fail "left behind after removal:$left"
log "removal left nothing behind"
log "all package checks passed"
