#!/usr/bin/env bash
# `murmo --export` of an Aozora Bunko text with three headings to every format, read back
# by ffmpeg and ffprobe (tools that did not write the files): WAV and FLAC hold exactly the
# samples of --wav, the lossy formats its length and sound, and every file carries the
# headings as chapter marks; --chapters writes one file per chapter and a playlist.
set -euo pipefail
murmo=$(realpath "$1")
command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null || {
    echo "ffmpeg is not installed" >&2
    exit 77
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$XDG_CONFIG_HOME"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Under 4000 bytes, so that --wav speaks all of it.
python3 - <<'PY'
text = """走れメロス
太宰治

［＃３字下げ］一［＃「一」は中見出し］

メロスは激怒した。必ず、かの邪智暴虐の王を除かなければならぬと決意した。

［＃３字下げ］二［＃「二」は中見出し］

メロスには政治がわからぬ。メロスは、村の牧人である。

［＃改ページ］

［＃３字下げ］三［＃「三」は中見出し］

笛を吹き、羊と遊んで暮して来た。

底本：「太宰治全集」
"""
open("book.txt", "wb").write(text.replace("\n", "\r\n").encode("cp932"))
PY
"$murmo" --wav reference.wav book.txt
ffmpeg -v error -i reference.wav -f u8 -ac 1 reference.u8
frames=$(stat -c %s reference.u8)

# The decoded samples of a file at 8000 Hz, unsigned 8-bit.
decode() { ffmpeg -nostdin -y -v error -i "$1" -f u8 -ac 1 -ar 8000 "$2"; }

for ext in wav flac ogg opus mp3; do
    "$murmo" --export "book.$ext" book.txt 2>err.txt || fail "$ext: $(cat err.txt)"
    [ ! -s err.txt ] || fail "$ext: standard error not quiet: $(cat err.txt)"
    decode "book.$ext" "book.$ext.u8"
    case $ext in
        wav | flac)
            cmp -s reference.u8 "book.$ext.u8" || fail "$ext: samples differ from --wav"
            ;;
        *)
            python3 - "$ext" "book.$ext.u8" reference.u8 <<'PY' || fail "$ext: sound differs"
import sys
ext, got, want = sys.argv[1], open(sys.argv[2], "rb").read(), open(sys.argv[3], "rb").read()
# The length within 0.2 s (encoder delay and padding), and the loudness of each 50 ms in
# step with --wav's (a lossy encoder keeps the envelope).
if abs(len(got) - len(want)) > 1600:
    sys.exit(f"{ext}: {len(got)} frames, --wav has {len(want)}")
def envelope(b, shift):
    w = 400
    return [sum(abs(x - 128) for x in b[i + shift:i + shift + w]) for i in range(0, len(want) - 2 * w, w)]
ref = envelope(want, 0)
def corr(a, b):
    n = min(len(a), len(b)); a, b = a[:n], b[:n]
    ma, mb = sum(a) / n, sum(b) / n
    num = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    den = (sum((x - ma) ** 2 for x in a) * sum((y - mb) ** 2 for y in b)) ** 0.5
    return num / den if den else 0
best = max(corr(ref, envelope(got, s)) for s in range(0, 800, 40))
if best < 0.9:
    sys.exit(f"{ext}: envelope correlation {best:.3f}")
PY
            ;;
    esac
    ffprobe -v error -show_chapters -of csv=p=0 "book.$ext" | awk -F, '{print $NF}' >"chapters.$ext"
    printf '%s\n' 走れメロス 一 二 三 | cmp -s - "chapters.$ext" ||
        fail "$ext: chapters $(tr '\n' ' ' <"chapters.$ext")"
    ffprobe -v error -show_entries format_tags=title,artist:stream_tags=title,artist \
        -of default=nw=1 "book.$ext" | grep -qi 'title=走れメロス' || fail "$ext: no title"
done

# One file per chapter, a playlist naming them in order, and subtitles beside each.
"$murmo" --export split.flac --chapters --subtitles vtt book.txt 2>err.txt || fail "split: $(cat err.txt)"
[ -f "split/走れメロス.m3u8" ] || fail "split: no playlist: $(ls split)"
grep -v '^#' "split/走れメロス.m3u8" >listed.txt
printf '%s\n' "01 走れメロス.flac" "02 一.flac" "03 二.flac" "04 三.flac" | cmp -s - listed.txt ||
    fail "split: playlist lists $(tr '\n' ' ' <listed.txt)"
: >joined.u8
while IFS= read -r name; do
    decode "split/$name" part.u8
    cat part.u8 >>joined.u8
    head -1 "split/${name%.flac}.vtt" | grep -q '^WEBVTT$' || fail "split: no subtitles for $name"
done <listed.txt
# Each chapter starts a run of its own: together they are about as long as the whole.
joined=$(stat -c %s joined.u8)
((joined > frames * 9 / 10 && joined < frames * 11 / 10)) || fail "split: $joined frames of $frames"

# Failures: the path and its cause, exit 1, and nothing left behind.
status=0
"$murmo" --export missing/book.mp3 book.txt 2>err.txt || status=$?
[ "$status" -eq 1 ] && grep -q 'missing/book.mp3' err.txt || fail "no folder: $status $(cat err.txt)"
status=0
"$murmo" --export out.mp3 absent.txt 2>err.txt || status=$?
[ "$status" -eq 1 ] && grep -q 'absent.txt' err.txt || fail "no input: $status $(cat err.txt)"
[ ! -e out.mp3 ] || fail "a file was left after a failure"
[ -z "$(find . -name '.*' -type f)" ] || fail "hidden leftovers: $(find . -name '.*' -type f)"

# Ctrl+C, a hang-up or a kill stops a long export as its cancel does: the exit status
# tells the signal and nothing is left, in one file or split.
python3 -c 'open("long.txt", "wb").write("メロスは激怒した。\r\n".encode("cp932") * 40000)'
for run in "INT long.mp3" "TERM long.opus --chapters" "HUP long.ogg"; do
    read -r signal out chapters <<<"$run"
    "$murmo" --export "$out" ${chapters:+"$chapters"} long.txt 2>err.txt &
    pid=$!
    # Until its first unfinished file is there (the signals are caught by then).
    for _ in $(seq 400); do
        [ -n "$(find . -path ./home -prune -o -name ".*long*" -type f -print)" ] && break
        sleep 0.05
    done
    kill -"$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" -eq "$expected" ] || fail "$signal: exit $status, $(cat err.txt)"
    grep -q '中断しました' err.txt || fail "$signal: $(cat err.txt)"
    left=$(find . -name '*long*' ! -name long.txt)
    [ -z "$left" ] || fail "$signal: left $left"
done
echo "export_audio: ok"
