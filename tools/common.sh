# Shell pieces the tools share; source it from bash:
#   . "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# It defines functions only and sets no shell options.

# A progress line of the calling script: "[name] message", the name being
# the script's own (without .sh) or $log_tag where scripts share one.
log() { printf '[%s] %s\n' "${log_tag:-$(basename "$0" .sh)}" "$*"; }

# Runs a command as root: directly when we are root, else through sudo.
as_root() {
    if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

# Installs the named Debian packages that are not installed yet, fetching the
# package lists first (a fresh machine may have none).
install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    ((${#missing[@]} == 0)) && return 0
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Starts a private Xvfb on a display number the server picks itself (so runs
# side by side never collide), exports DISPLAY and sets XVFB_PID. The caller
# stops it with stop_private_xvfb, usually from an EXIT trap.
start_private_xvfb() {
    local fifo number
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    XVFB_PID=$!
    if ! read -r -t 30 number <"$fifo"; then
        rm -f "$fifo"
        echo "Xvfb did not start" >&2
        return 1
    fi
    rm -f "$fifo"
    export DISPLAY=":$number"
}

stop_private_xvfb() {
    [[ -n ${XVFB_PID:-} ]] && kill "$XVFB_PID" 2>/dev/null
    XVFB_PID=
    return 0
}

# The 64-bit Wine program (tools/build_windows.sh installs it), or a failure.
find_wine64() {
    command -v wine64 2>/dev/null && return
    local candidate
    for candidate in /usr/lib/wine/wine64 /usr/lib/x86_64-linux-gnu/wine/wine64; do
        [[ -x $candidate ]] && { echo "$candidate"; return; }
    done
    return 1
}

# The Wine environment of the Windows build in folder $1: a prefix of its own
# there, 64-bit, quiet. No Mono, Gecko or desktop menu entries: nothing here
# needs them, and their installers would ask in a dialog.
use_wine_prefix() {
    export WINEPREFIX=$1/wineprefix
    export WINEARCH=win64
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
}
