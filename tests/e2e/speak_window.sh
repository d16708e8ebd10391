#!/usr/bin/env bash
# Speaking a document in the editor window: open a file with a short Japanese sentence,
# choose ミュルモ(&T) > しゃべる(&S) with the keyboard, and check from what SDL's disk
# driver wrote that the samples of the reading sounded in order, one per 200 ms step.
source "$(dirname "$0")/window_common.bash"

sjis "こんにちは、せかい" > text.txt
"$murmo" --steps text.txt > steps.txt
steps=$(wc -l < steps.txt)

start_editor text.txt
menu t s
sleep 0.3
shot speaking
# One step per 200 ms, then a little for the last sample to ring out.
sleep "$(( (steps * 200 + 1000) / 1000 )).5"
shot spoken
$analyse check out.raw --steps steps.txt --interval 200
