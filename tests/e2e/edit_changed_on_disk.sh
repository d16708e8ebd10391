#!/usr/bin/env bash
# Another program writes the open document's file. Ctrl+S asks before overwriting it;
# いいえ reads the file again and the next save keeps the other program's line. Coming
# back to the window after another change offers to read the file again; はい does.
source "$(dirname "$0")/window_common.bash"
window_manager=1
doc="$work/doc.txt"
printf 'abc\r\n' >"$doc"
start_editor "$doc"

xdotool type --delay 60 'x'
printf 'line of another program\r\n' >>"$doc"
xdotool key ctrl+s
dialog MURMO
shot changed-on-disk-question
xdotool key alt+n  # いいえ: read the file again
wait_until 10 gone MURMO || fail "the question stayed"
sleep 0.3
xdotool type --delay 60 'y'
xdotool key ctrl+s
wait_until 10 grep -q '^yabc' "$doc" || fail "the second save did not happen"
expected=$(printf 'yabc\r\nline of another program\r\n' | od -An -tx1)
[ "$(od -An -tx1 <"$doc")" = "$expected" ] || fail "file holds $(od -c <"$doc")"

# Away to a new document and back, after another change: the offer to read it again.
xdotool key ctrl+n
sleep 0.5
printf 'other\r\n' >"$doc"
xdotool key ctrl+Tab
dialog MURMO
shot changed-on-disk-reload-offer
xdotool key alt+y  # はい: read it again
wait_until 10 gone MURMO || fail "the offer stayed"
sleep 0.3
xdotool type --delay 60 'z'
xdotool key ctrl+s
wait_until 10 grep -q '^zother' "$doc" || fail "the reloaded text was not saved: $(od -c <"$doc")"
echo "PASS"
