#!/usr/bin/env bash
# Speaking through a real sound server, as a desktop plays it: a private PulseAudio with
# a null sink, parec recording the sink's monitor. `murmo --speak` of 100 morae (20 s,
# long enough to meet the server running dry if it can) must put every sample of the
# steps on the wall clock, in order, spaced by the interval and within 60 ms of its
# step; the window's speak command (ミュルモ(&T) > しゃべる(&S)) likewise; and a server
# that ends during a run stops it with a message (a message box in the window, a message
# and exit 1 in the terminal). Skips (77) only when PulseAudio cannot start here at all.
source "$(dirname "$0")/window_common.bash"
source "$here/sound_server.bash"

start_sound_server pulseaudio

speak_long_run
echo "(the server ran out of murmo's stream $(server_underruns) times)"

echo "== the window's speak command"
sjis "こんにちは、せかい" >text.txt
"$murmo" --steps text.txt >steps.txt
start_xvfb
"$murmo" text.txt >"$work/murmo.log" 2>&1 &
murmo_pid=$!
window=$(xdotool search --sync --onlyvisible --name "ミュルモ" | head -1)
xdotool windowfocus --sync "$window"
sleep 0.5
record window
open_menu t
command_ns=$(date +%s%N)
pick s
sleep "$(( ($(wc -l <steps.txt) * 200 + 500) / 1000 )).5"
stop_recording
# The window's run is due the output's lead (150 ms on PulseAudio) after its timer's
# ticks, so that each sample is handed over that early; the key press and the menu come
# on top.
$analyse timed "$work/window.raw" --steps steps.txt --interval 200 --clock "$work/window.clock" \
    --command-ns "$((command_ns + 150000000))" --first-ms 80 || fail "the window's speech"
kill "$murmo_pid"
wait "$murmo_pid" 2>/dev/null || true
murmo_pid=

echo "== the server ends during the window's speech"
"$murmo" long.txt >"$work/murmo.log" 2>&1 &
murmo_pid=$!
window=$(xdotool search --sync --onlyvisible --name "ミュルモ" | head -1)
xdotool windowfocus --sync "$window"
sleep 0.5
menu t s
sleep 2
stop_sound_server
dialog_title=MURMO
wait_until 3 find_dialog || fail "no message box within 3 s of the server's end"
echo "a message box came"
xdotool key Return
kill "$murmo_pid"
wait "$murmo_pid" 2>/dev/null || true
murmo_pid=

echo "== the server ends during a run of murmo --speak"
start_sound_server pulseaudio
lost_device_run long.txt
