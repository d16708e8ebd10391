#!/usr/bin/env bash
# `murmo --speak` on SDL's disk driver: the samples of the steps sound in order at the
# default 200 ms spacing. Also checks the recording analysis that the window tests use.
set -euo pipefail
murmo=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$XDG_CONFIG_HOME"

# 「こんにちは、せかい」 (comma: a silent step between the words)
printf '\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x81\x41\x82\xb9\x82\xa9\x82\xa2' > text.txt
"$murmo" --steps text.txt > steps.txt
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=out.raw "$murmo" --speak text.txt 2> speak.err
python3 "$here/speech_audio.py" check out.raw --steps steps.txt --interval 200
