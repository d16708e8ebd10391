# Shared by the end-to-end scripts that drive the editor window (sourced, not run).
#
# start_editor FILE...   starts murmo under a private Xvfb with SDL's disk audio driver
#                        writing $work/out.raw, in a fresh HOME and working directory,
#                        and waits for its main window ($window)
# menu KEY ITEM          presses Alt+KEY, then ITEM, as a person opening a menu would
# open_menu KEY; pick ITEM   the same in two steps
# recording_bytes        the size of the recording so far
# shot NAME              a screenshot $work/NAME.png (kept when MURMO_E2E_SHOTS is a folder)
#
# Needs Xvfb, xdotool and python3; skips the test (exit 77) when one is missing.

set -euo pipefail

murmo=$(realpath "$1")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
analyse="python3 $here/speech_audio.py"
work=$(mktemp -d)
xvfb_pid=
murmo_pid=

cleanup() {
    local status=$?
    set +e
    [[ -n $murmo_pid ]] && kill "$murmo_pid" 2>/dev/null && wait "$murmo_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

for tool in Xvfb xdotool python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

cd "$work"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# A display of our own: the first free number from 51 on. An Xvfb that finds the
# number taken (by a test running beside this one) exits at once: try the next.
start_xvfb() {
    local n
    for n in $(seq 51 99); do
        [[ -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 50); do
            sleep 0.1
            kill -0 "$xvfb_pid" 2>/dev/null || break
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                sleep 0.2
                if kill -0 "$xvfb_pid" 2>/dev/null; then
                    export DISPLAY=":$n"
                    return 0
                fi
                break
            fi
        done
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    done
    echo "no display for Xvfb" >&2
    return 1
}

start_editor() {
    start_xvfb
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/out.raw "$murmo" "$@" >"$work/murmo.log" 2>&1 &
    murmo_pid=$!
    window=$(xdotool search --sync --onlyvisible --name "ミュルモ" | head -1)
    xdotool windowfocus --sync "$window"
    sleep 0.5
}

open_menu() {
    xdotool key "alt+$1"
    sleep 0.3
}

pick() {
    xdotool key "$1"
}

menu() {
    open_menu "$1"
    pick "$2"
}

recording_bytes() {
    if [[ -e $work/out.raw ]]; then stat -c %s "$work/out.raw"; else echo 0; fi
}

shot() {
    command -v import >/dev/null || return 0
    import -display "$DISPLAY" -window root "$work/$1.png"
    if [[ -n ${MURMO_E2E_SHOTS:-} ]]; then
        mkdir -p "$MURMO_E2E_SHOTS"
        cp "$work/$1.png" "$MURMO_E2E_SHOTS/"
    fi
}

# Texts in code page 932, written from UTF-8 with the program's own conversion rules
# kept out of the way: plain iconv.
sjis() {
    printf '%s' "$1" | iconv -f UTF-8 -t CP932
}
