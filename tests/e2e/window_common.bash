# Shared by the end-to-end scripts that drive the editor window (sourced, not run).
#
# start_editor FILE...   starts murmo under a private Xvfb with SDL's disk audio driver
#                        writing $work/out.raw, in a fresh HOME and working directory,
#                        and waits for its main window ($window); with
#                        window_manager=1 set before, fluxbox runs on the display first
# run_editor FILE...     starts murmo once more on the same display (after an exit)
# dialog TITLE           waits for the dialog titled TITLE and sets $dialog to it
# paste TEXT             puts TEXT (UTF-8) on the clipboard and pastes it with Ctrl+V
# menu KEY ITEM          presses Alt+KEY, then ITEM, as a person opening a menu would
# open_menu KEY; pick ITEM   the same in two steps
# recording_bytes        the size of the recording so far
# shot NAME              a screenshot $work/NAME.png (kept when MURMO_E2E_SHOTS is a folder)
# shot_dialog NAME       the same of the dialog $dialog alone
#
# fail MESSAGE, wait_until SECONDS COMMAND...; extra_pids+=(PID) for other processes
# to end with the test.
#
# Needs Xvfb, xdotool and python3; skips the test (exit 77) when one is missing.

set -euo pipefail

murmo=$(realpath "$1")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
analyse="python3 $here/speech_audio.py"
work=$(mktemp -d)
xvfb_pid=
murmo_pid=

extra_pids=()

cleanup() {
    local status=$?
    set +e
    [[ -n $murmo_pid ]] && kill "$murmo_pid" 2>/dev/null && wait "$murmo_pid" 2>/dev/null
    # Last started first, each given a second to end while the display is still there
    # (fluxbox, for one, does not end on SIGTERM).
    for ((i = ${#extra_pids[@]} - 1; i >= 0; i--)); do
        pid=${extra_pids[i]}
        kill "$pid" 2>/dev/null
        for _ in $(seq 10); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

source "$here/helpers.bash"

for tool in Xvfb xdotool python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

cd "$work"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share XDG_STATE_HOME=$work/home/.local/state XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# A display of our own: Xvfb picks a free number and writes it.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    wait_until 10 test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -1 "$work/display")"
}

# A small window manager, so that focus and transient dialogs behave as on a desktop.
start_window_manager() {
    command -v fluxbox >/dev/null || { echo "skipped: fluxbox is not installed"; exit 77; }
    # Its own settings: no wallpaper (whose setter would pop up a message window).
    mkdir -p "$HOME/.fluxbox"
    printf 'background: none\n*font: IPAGothic-9\n' >"$HOME/.fluxbox/overlay"
    printf 'session.styleOverlay: %s\nsession.screen0.toolbar.visible: false\n' \
        "$HOME/.fluxbox/overlay" >"$HOME/.fluxbox/init"
    fluxbox -rc "$HOME/.fluxbox/init" >"$work/fluxbox.log" 2>&1 &
    extra_pids+=($!)
    wait_until 10 window_manager_running || fail "fluxbox did not start"
    sleep 0.3
}

window_manager_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

start_editor() {
    start_xvfb
    [[ ${window_manager:-} == 1 ]] && start_window_manager
    run_editor "$@"
}

run_editor() {
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/out.raw "$murmo" "$@" >"$work/murmo.log" 2>&1 &
    murmo_pid=$!
    window=$(xdotool search --sync --onlyvisible --name "ミュルモ" | head -1)
    if [[ ${window_manager:-} == 1 ]]; then
        xdotool windowactivate --sync "$window"
    else
        xdotool windowfocus --sync "$window"
    fi
    sleep 0.5
}

dialog() {
    dialog_title=$1
    dialog=
    wait_until 10 find_dialog || fail "no dialog $dialog_title"
    sleep 0.3
}

find_dialog() {
    dialog=$(xdotool search --onlyvisible --name "^$dialog_title\$" | head -1)
    [[ -n $dialog ]]
}

# gone TITLE: true when no window titled TITLE is shown.
gone() {
    ! xdotool search --onlyvisible --name "^$1\$" >/dev/null
}

paste() {
    command -v xclip >/dev/null || { echo "skipped: xclip is not installed"; exit 77; }
    printf '%s' "$1" | xclip -selection clipboard -i
    sleep 0.2
    xdotool key ctrl+v
    sleep 0.2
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

# shot_dialog NAME: a screenshot of the dialog's window ($dialog) alone.
shot_dialog() {
    command -v import >/dev/null || return 0
    import -display "$DISPLAY" -window "$dialog" "$work/$1.png"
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

# Ninety kana in code page 932: a run long enough to stop in the middle.
long_text() {
    local text=""
    for _ in 1 2 3 4 5 6; do text+="あいうえおかきくけこさしすせそ"; done
    sjis "$text"
}
