#!/usr/bin/env bash
# Following the reading in the window: while the document is spoken the mora that sounds
# is highlighted (checked on screenshots against the onsets heard so far), the highlight
# ends with the run; ミュルモ > カーソル位置から読む and 選択範囲を読む speak what they
# say (heard through SDL's disk driver); a selection read through is still selected after
# its run (a typed Z replaces it); ファイル > 音声ファイルに書き出す writes
# what murmo --wav writes for the same text, byte for byte, in one file and split.
source "$(dirname "$0")/window_common.bash"
command -v convert >/dev/null || { echo "skipped: ImageMagick is not installed"; exit 77; }

sjis "あいうえおかきくけこさしすせそたちつてと" > text.txt

# Pixels of the highlight colour in a screenshot, and the left edge and width of their box.
highlight() {
    convert "$work/$1.png" -fuzz 3% -fill black +opaque "#FFD666" -fill white -opaque "#FFD666" \
        -format "%[fx:round(mean*w*h)] " info:
    convert "$work/$1.png" -fuzz 3% -fill black +opaque "#FFD666" -trim -format "%X %w" info: |
        tr -d +
}
onsets_in() {
    $analyse onsets "$1" | wc -l
}
# The recording from byte $1 on (a whole frame).
recording_from() {
    tail -c +$(( $1 / 2 * 2 + 1 )) out.raw > "$2"
}
# ミュルモ(&T) and the item $1 places below しゃべる (the menu opens on しゃべる).
tools_item() {
    open_menu t
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
}

start_editor text.txt

# The whole text: one mora per 200 ms step.
menu t s
x0= ; width=
sleep 0.3  # the first step sounds at 200 ms, the second at 400 ms
# The recording just before and just after each shot: the highlighted mora is one of
# those that sounded in between (the recording lags the screen a little). They are
# looked at once the shots are taken, which takes longer than the run lasts.
for i in 1 2 3; do
    cp out.raw "before$i.raw"
    shot "speaking$i"
    cp out.raw "after$i.raw"
    sleep 0.4
done
for i in 1 2 3; do
    read -r pixels x w <<<"$(highlight "speaking$i")"
    before=$(onsets_in "before$i.raw")
    after=$(onsets_in "after$i.raw")
    (( pixels > 50 )) || fail "no highlight while speaking (shot $i)"
    # The first shot, taken as the first mora sounds, gives where the text begins.
    if [[ -z $x0 ]]; then x0=$x; width=$w; (( before <= 1 )) || fail "first shot too late"; fi
    mora=$(( (x - x0 + width / 2) / width ))
    echo "shot $i: highlight on mora $mora, heard $before to $after samples"
    (( mora >= before - 2 && mora <= after )) || fail "highlight on mora $mora"
done
sleep 3
shot spoken
pixels=$(highlight spoken 2>/dev/null | cut -d' ' -f1)
(( pixels == 0 )) || fail "the highlight stayed after the run ($pixels pixels)"

# hear NAME TEXT ITEM SECONDS: ミュルモ's item ITEM places below しゃべる speaks TEXT,
# as the recording of the next SECONDS shows.
hear() {
    sjis "$2" > "$1.txt"
    "$murmo" --steps "$1.txt" > "$1_steps.txt"
    local from
    from=$(recording_bytes)
    tools_item "$3"
    sleep "$4"
    recording_from "$from" "$1.raw"
    $analyse check "$1.raw" --steps "$1_steps.txt" --interval 200
}

# From the caret, put after お.
xdotool key ctrl+Home Right Right Right Right Right
hear caret "かきくけこさしすせそたちつてと" 2 3.5

# The selection あい, made from the end backwards (続きから読む comes before its item).
xdotool key ctrl+Home Right Right shift+Left shift+Left
hear selection "あい" 4 1.5

# The selection is still あい: Z replaces it.
xdotool type Z
xdotool key ctrl+s
sjis "Zうえおかきくけこさしすせそたちつてと" > expected.txt
wait_until 10 cmp -s text.txt expected.txt || fail "after the runs the text is $(od -An -tx1 text.txt)"

# Export: the dialog opens on WAV into the document's folder; 書き出す (Enter) writes
# text.wav beside text.txt, the whole document as しゃべる speaks it.
menu f w
sleep 1
xdotool key Return
wait_until 10 test -s text.wav || fail "no sound file written"
sleep 0.5
xdotool key Return  # the message naming the file and its length
"$murmo" --wav terminal.wav text.txt
# The same samples (the export also carries the title in its header).
python3 - text.wav terminal.wav <<'PY' || fail "the exported samples differ from murmo --wav"
import sys, wave
a, b = (wave.open(name) for name in sys.argv[1:3])
same = a.getparams()[:4] == b.getparams()[:4] and a.readframes(a.getnframes()) == b.readframes(b.getnframes())
sys.exit(0 if same else 1)
PY

# Split by chapter (Alt+S): the export makes the document's folder itself, here with the
# one file of a text without headings and the playlist. With no window manager the main
# window is not active again after a message box: a click in it makes it so (the Alt keys
# of the menus go to the text otherwise).
xdotool mousemove --window "$window" 300 300 click 1
sleep 0.3
menu f w
dialog "音声ファイルに書き出す"
xdotool key alt+s
sleep 0.3
xdotool key Return
wait_until 10 test -s "text/text.m3u8" || fail "split: no playlist in $(ls -R)"
sleep 0.5
xdotool key Return
grep -qx "01 text.wav" text/text.m3u8 || fail "split: the playlist is $(cat text/text.m3u8)"
python3 - "text/01 text.wav" terminal.wav <<'PY' || fail "split: the samples differ from murmo --wav"
import sys, wave
a, b = (wave.open(name) for name in sys.argv[1:3])
sys.exit(0 if a.readframes(a.getnframes()) == b.readframes(b.getnframes()) else 1)
PY
echo PASS
