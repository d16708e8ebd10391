#!/usr/bin/env bash
# The real program under Xvfb loses no edit when it is killed: text typed and left for
# the recovery delay survives SIGKILL, text typed just before a SIGTERM survives that;
# each next start offers it, はい (Enter) brings it back, Ctrl+S writes it to the file,
# and a normal exit leaves no recovery file behind. A second copy running beside the
# first never offers the first one's file.
source "$(dirname "$0")/window_common.bash"
state=$XDG_STATE_HOME/murmo
doc=$work/doc.txt
printf 'abc\r\n' >"$doc"
offered=0
accepted=0

recovery_files() {
    compgen -G "$state/*.recovery" >/dev/null
}

# Answers the offer at start-up with Enter (はい, the default), then saves with Ctrl+S.
recover_and_save() {
    dialog MURMO
    offered=$((offered + 1))
    shot_dialog "recovery_offer_$offered"
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    xdotool key Return
    wait_until 10 gone MURMO || fail "the offer stayed on screen"
    accepted=$((accepted + 1))
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 0.3
    xdotool key ctrl+s
}

# 1. Typed, left for the delay, killed with SIGKILL (no code of the program runs).
start_editor "$doc"
xdotool type --delay 60 'hello '
wait_until 10 recovery_files || fail "no recovery file after the delay"
kept=$(ls "$state"/*.recovery)

# A second copy started meanwhile neither offers nor removes the live copy's file.
main_windows() {
    (($(xdotool search --onlyvisible --name "ミュルモ" | wc -l) >= $1))
}
SDL_AUDIODRIVER=dummy "$murmo" >"$work/second.log" 2>&1 &
second_pid=$!
extra_pids+=($second_pid)
wait_until 20 main_windows 2 || fail "the second copy did not start"
sleep 1
gone MURMO || fail "the second copy offered a live copy's recovery file"
kill -TERM "$second_pid"
wait "$second_pid" 2>/dev/null || true
[[ -e $kept ]] || fail "the second copy removed the live copy's recovery file"

kill -KILL "$murmo_pid"
wait "$murmo_pid" 2>/dev/null || true
murmo_pid=
[[ $(od -An -tx1 <"$doc") == $(printf 'abc\r\n' | od -An -tx1) ]] || fail "the file changed"

run_editor "$doc"
recover_and_save
wait_until 10 grep -q hello "$doc" || fail "the recovered text was not saved"
[[ $(od -An -tx1 <"$doc") == $(printf 'hello abc\r\n' | od -An -tx1) ]] ||
    fail "file holds$(od -An -tx1 <"$doc")"
wait_until 10 bash -c "! compgen -G '$state/*.recovery' >/dev/null" ||
    fail "the recovery file outlived the save"

# 2. Typed (after the recovered text, where the caret is) and ended at once by SIGTERM,
# before the delay is over; started without a file.
xdotool type --delay 60 'term '
sleep 0.3
kill -TERM "$murmo_pid"
status=0
wait "$murmo_pid" || status=$?
murmo_pid=
((status == 143)) || fail "SIGTERM ended the program with status $status"
recovery_files || fail "SIGTERM left no recovery file"

run_editor
recover_and_save
wait_until 10 grep -q term "$doc" || fail "the text kept at SIGTERM was not saved"
[[ $(od -An -tx1 <"$doc") == $(printf 'hello abc\r\nterm ' | od -An -tx1) ]] ||
    fail "file holds$(od -An -tx1 <"$doc")"

# 3. A normal exit (File, Exit) leaves nothing in the state folder.
xdotool key alt+f
sleep 0.5
xdotool key x
wait_until 20 bash -c "! kill -0 $murmo_pid 2>/dev/null" || fail "the program did not end"
wait "$murmo_pid" || fail "exit status $?"
murmo_pid=
left=$(find "$state" -mindepth 1 | wc -l)
((left == 0)) || fail "left in $state: $(ls -A "$state")"
echo "recoveries offered: $offered, accepted: $accepted"
echo "PASS"
