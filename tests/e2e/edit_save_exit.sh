#!/usr/bin/env bash
# The real program under Xvfb: open a file, type into it, save with Ctrl+S, leave through
# the File menu's mnemonics (Alt+F, X); the file then holds the typed text in code page
# 932 and the profile holds the file in its recent-file list.
set -euo pipefail
MURMO=${1:?path of murmo}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 0; }
done

work=$(mktemp -d)
xvfb_pid=""
murmo_pid=""
cleanup() {
    [ -n "$murmo_pid" ] && kill "$murmo_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -n "${DISPLAY:-}" ] && command -v import >/dev/null && import -display "$DISPLAY" -window root "/tmp/e2e_edit_save_exit.png" 2>/dev/null || true
    exit 1
}
wait_until() {  # seconds, command...
    local limit=$1
    shift
    for _ in $(seq $((limit * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# A free display: Xvfb picks one and writes its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
wait_until 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"

mkdir -p "$work/home" "$work/config" "$work/run"
chmod 700 "$work/run"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb
doc="$work/doc.txt"
printf 'abc\r\n' >"$doc"
cd "$work"

"$MURMO" "$doc" >"$work/out.log" 2>&1 &
murmo_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name 'Ver5.1' | head -1) || fail "no main window"
[ -n "$wid" ] || fail "no main window"
title=$(xdotool getwindowname "$wid")
[ "$title" = "ミュルモ Win95 Ver5.1 - doc.txt" ] || fail "caption is '$title'"

xdotool windowfocus --sync "$wid" || true
sleep 0.5
xdotool type --delay 60 'hello '
xdotool type --delay 120 'あい'
sleep 0.3
xdotool key ctrl+s
wait_until 10 grep -q hello "$doc" || fail "Ctrl+S did not save"
xdotool key alt+f
sleep 0.5
xdotool key x
wait_until 20 bash -c "! kill -0 $murmo_pid 2>/dev/null" || fail "the program did not end"
wait "$murmo_pid" || fail "exit status $?"
murmo_pid=""

expected=$(printf 'hello \x82\xa0\x82\xa2abc\r\n' | od -An -tx1)
actual=$(od -An -tx1 <"$doc")
[ "$actual" = "$expected" ] || fail "file holds$actual, expected$expected"
ini="$XDG_CONFIG_HOME/murmo.ini"
[ -f "$ini" ] || fail "no profile written"
grep -q "^File1=$doc\$" "$ini" || fail "recent file list: $(cat "$ini")"
echo "PASS"
