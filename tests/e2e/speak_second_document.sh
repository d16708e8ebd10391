#!/usr/bin/env bash
# A run ends when another document window becomes active: start a long text, open a
# new document with Ctrl+N during the run, and check that the speech stopped (at most
# one more step sounded).
source "$(dirname "$0")/window_common.bash"

long_text > long.txt

start_editor long.txt
menu t s
sleep 1.1
stop_at=$(recording_bytes)
xdotool key ctrl+n
sleep 1.5
shot second_document
$analyse stop out.raw --at-byte "$stop_at" --interval 200
