#!/usr/bin/env bash
# The command line of the real program: --version, the print switch (no window, the
# program ends by itself), a missing file (the program ends after its message, and the
# profile is still written), no argument (an untitled document in the caption).
set -euo pipefail
MURMO=$(realpath "${1:?path of murmo}")
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 0; }
done
work=$(mktemp -d)
xvfb_pid=""
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
wait_until() {
    local limit=$1
    shift
    for _ in $(seq $((limit * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

"$MURMO" --version | grep -q '^murmo 1\.0\.0\.1$' || fail "--version"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
wait_until 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"
mkdir -p "$work/config"
export HOME="$work" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb
cd "$work"
printf 'print me\r\n' >"$work/p.txt"

# Print switch: ends by itself without showing the main window.
timeout 30 "$MURMO" /p "$work/p.txt" >"$work/p.log" 2>&1 || fail "print switch: status $?"
[ -z "$(xdotool search --onlyvisible --name 'Ver5.1' 2>/dev/null || true)" ] || fail "a window stayed"
grep -q '^PreviewPages=0' "$work/config/murmo.ini" || fail "profile not written after printing"

# A missing file: its message, then the program ends; the settings are written anyway.
rm -f "$work/config/murmo.ini"
"$MURMO" "$work/missing.txt" >"$work/m.log" 2>&1 &
pids+=($!)
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^MURMO$' | head -1) || fail "no message box"
xdotool windowfocus --sync "$box" 2>/dev/null || true
sleep 0.3
xdotool key Return
wait_until 20 bash -c "! kill -0 ${pids[0]} 2>/dev/null" || fail "did not end after the message"
[ -f "$work/config/murmo.ini" ] || fail "no profile after a failed start"
grep -q '^Height=0' "$work/config/murmo.ini" || fail "view settings not saved after a failed start"

# No argument: one untitled document.
"$MURMO" >"$work/n.log" 2>&1 &
pids+=($!)
wid=$(timeout 20 xdotool search --sync --onlyvisible --name 'Ver5.1' | head -1) || fail "no main window"
title=$(xdotool getwindowname "$wid")
[ "$title" = "ミュルモ Win95 Ver5.1 - 無題  1" ] || fail "caption is '$title'"
echo PASS
