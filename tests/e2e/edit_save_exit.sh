#!/usr/bin/env bash
# The real program under Xvfb: open a file, type into it, save with Ctrl+S, leave through
# the File menu's mnemonics (Alt+F, X); the file then holds the typed text in code page
# 932 and the profile holds the file in its recent-file list.
source "$(dirname "$0")/window_common.bash"
start_xvfb
export SDL_AUDIODRIVER=dummy
MURMO=$murmo
doc="$work/doc.txt"
printf 'abc\r\n' >"$doc"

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
