#!/usr/bin/env bash
# Stopping a run: start a long text, choose ミュルモ(&T) > やめる(&E) after a second, and
# check that at most one more sample sounded after the stop.
source "$(dirname "$0")/window_common.bash"

long_text > long.txt

start_editor long.txt
menu t s
sleep 1.1
open_menu t
stop_at=$(recording_bytes)
pick e
sleep 1.5
$analyse stop out.raw --at-byte "$stop_at" --interval 200
