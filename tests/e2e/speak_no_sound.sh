#!/usr/bin/env bash
# The window's speak command with nothing to sound on (no sound server, SDL's ALSA driver
# on a machine without a sound card): the run goes on and shows where it reads, and the
# window says why nothing is heard, in a message box the first time and in the status bar.
source "$(dirname "$0")/window_common.bash"

sjis "こんにちは" >text.txt
start_xvfb
PULSE_SERVER=unix:$work/no-server SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=$work/no-alsa.conf \
    "$murmo" text.txt >"$work/murmo.log" 2>&1 &
murmo_pid=$!
window=$(xdotool search --sync --onlyvisible --name "ミュルモ" | head -1)
xdotool windowfocus --sync "$window"
sleep 0.5
menu t s
box=$(timeout 10 xdotool search --sync --onlyvisible --name '^MURMO$' | head -1) ||
    fail "no message box: $(cat "$work/murmo.log")"
xdotool windowfocus --sync "$box" 2>/dev/null || true
sleep 0.3
xdotool key Return
wait_until 5 gone MURMO || fail "the message box stayed"
# A second run says it in the status bar only.
sleep 1.5
menu t s
sleep 1.5
gone MURMO || fail "a second message box"
kill -0 "$murmo_pid" || fail "the editor ended"
echo PASS
