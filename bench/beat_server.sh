#!/usr/bin/env bash
# The beat as a listener hears it: `murmo --speak` through a private PulseAudio with a
# null sink, its monitor recorded with parec and the samples found in the recording
# (tests/e2e/speech_audio.py timed), at 50 and 200 ms per mora on 201 kana (200 gaps);
# then the window's timer through the same server (bench_editor_view's SpeechTicks,
# onsets in the stream the server takes). With `load` as the third argument every core
# is kept busy by stress-ng beside it. BEAT_PARTS="speak" or "window" runs one part.
# Usage: bash bench/beat_server.sh build/murmo build/bench/bench_editor_view [load]
set -euo pipefail
MURMO=$(realpath "${1:?path of murmo}")
BENCH=$(realpath "${2:?path of bench_editor_view}")
LOAD=${3:-}
ANALYSE="python3 $(dirname "$(realpath "$0")")/../tests/e2e/speech_audio.py"
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
export HOME=$work XDG_CONFIG_HOME=$work PULSE_RUNTIME_PATH=$work/pulse PULSE_STATE_PATH=$work/pulse
export PULSE_SERVER=unix:$work/pulse/native SDL_AUDIODRIVER=pulseaudio
mkdir -p pulse
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
    --load="module-null-sink sink_name=beat rate=48000 channels=1 format=s16le" \
    --load="module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
    >pulseaudio.log 2>&1 &
pids+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
# Silence keeps the null sink rendering between the samples.
pacat --raw -d beat --format=s16le --rate=48000 --channels=1 </dev/zero &
pids+=($!)
if [[ $LOAD == load ]]; then
    stress-ng --cpu "$(nproc)" --timeout 900s >/dev/null 2>&1 &
    pids+=($!)
    sleep 2
fi

python3 -c 'import sys; sys.stdout.buffer.write(("あいうえおかきくけこ" * 21)[:201].encode("cp932"))' >text.txt
"$MURMO" --reading text.txt >/dev/null  # makes MURM.DIC
PARTS=${BEAT_PARTS:-speak window}
for ms in 50 200; do
    [[ $PARTS == *speak* ]] || break
    # The speed is the 16-bit little-endian number at byte 30 of MURM.DIC.
    printf "$(printf '\\x%02x\\x%02x' $((ms & 255)) $((ms >> 8)))" |
        dd of=MURM.DIC bs=1 seek=30 conv=notrunc status=none
    "$MURMO" --steps text.txt >steps.txt
    parec -d beat.monitor --format=s16le --rate=48000 --channels=1 --latency-msec=5 --raw >rec.raw &
    recorder=$!
    for _ in $(seq 100); do [[ -s rec.raw ]] && break; sleep 0.05; done
    (while :; do echo "$(date +%s%N) $(stat -c %s rec.raw)"; sleep 0.005; done) >rec.clock &
    clock=$!
    sleep 0.5
    command_ns=$(date +%s%N)
    "$MURMO" --speak text.txt
    sleep 2
    kill "$clock" "$recorder"
    wait "$clock" "$recorder" 2>/dev/null || true
    echo "== murmo --speak, $ms ms per mora${LOAD:+, all cores busy}"
    $ANALYSE timed rec.raw --steps steps.txt --interval "$ms" --clock rec.clock \
        --command-ns "$command_ns" | head -2 || true
done
[[ $PARTS == *window* ]] || exit 0
echo "== the window's timer${LOAD:+, all cores busy} (onsets in the stream the server takes)"
# A recorder on the monitor keeps the sink's blocks as short as a sound card's (5 ms);
# alone, the null sink renders long blocks, and SDL's stream, whose server buffer is
# shorter than one of SDL's writes, runs dry in each of them.
parec -d beat.monitor --format=s16le --rate=48000 --channels=1 --latency-msec=5 --raw >/dev/null &
recorder=$!
"$BENCH" --benchmark_filter='SpeechTicks' 2>/dev/null | grep BM_ || true
kill "$recorder"
