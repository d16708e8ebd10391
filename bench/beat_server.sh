#!/usr/bin/env bash
# The beat as a listener hears it: `murmo --speak` through a private sound server with a
# null sink, its monitor recorded (bench/monitor_recorder, built beside murmo) and the
# samples found in the recording (tests/e2e/speech_audio.py timed), 201 kana (200 gaps)
# at 50 and 200 ms per mora.
# Each run prints whether every sample was found, the onset spacing error (p99, max),
# the time from each step's due time to its sound (median, max; murmo notes when step 0
# was due, MURMO_SPEAK_LOG) and how often the server ran out of murmo's stream (the
# stream's underflow notices, and the server's own log). On PipeWire each run also says
# how late in a cycle of the graph the real-time thread of its PulseAudio service ran
# (pw-profiler): a cycle it finishes after the next has begun plays nothing of murmo's
# stream, and sends no underflow notice.
#
# Usage: bash bench/beat_server.sh build/murmo [SERVER] [LOAD] [RUNS]
#   SERVER  pulseaudio (default) or pipewire (PipeWire with its PulseAudio service)
#   LOAD    idle (default) or load: stress-ng --cpu $(nproc) beside it
#   RUNS    runs at each speed (default 5)
# BEAT_SPEEDS="50 200" (default) picks the speeds; BEAT_KEEP=DIR keeps each run's
# recording, its clock, the steps, murmo's log and the server's log so far there;
# BEAT_RECORD_MS=N has the recorder ask for N ms blocks (default 90); BEAT_RECORDER=parec
# records with parec. BEAT_STALL_MS=N stops murmo (SIGSTOP) for N ms 2 s into each run,
# so that the stream runs dry: the sample that was playing may then be broken off by a
# pause (up to 500 ms) and go on, and the gaps may be up to 150 ms off the beat.
set -euo pipefail
MURMO=$(realpath "${1:?path of murmo}")
SERVER=${2:-pulseaudio}
LOAD=${3:-idle}
RUNS=${4:-5}
ANALYSE="python3 $(dirname "$(realpath "$0")")/../tests/e2e/speech_audio.py"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
mkdir -p runtime pulse
chmod 700 runtime
export HOME=$work XDG_CONFIG_HOME=$work XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
export PULSE_RUNTIME_PATH=$work/pulse PULSE_STATE_PATH=$work/pulse
unset SDL_AUDIODRIVER
case $SERVER in
pulseaudio)
    export PULSE_SERVER=unix:$work/pulse/native
    underrun="underrun of 'MURMO'"  # how the server logs an underrun of murmo's stream
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
        --log-level=debug \
        --load="module-null-sink sink_name=beat rate=48000 channels=1 format=s16le" \
        --load="module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
        >server.log 2>&1 &
    pids+=($!)
    ;;
pipewire)
    export PULSE_SERVER=unix:$work/pulse/native
    # A session bus of its own for WirePlumber, the session manager that links streams.
    dbus-daemon --session --address="unix:path=$work/bus" --nofork --nopidfile >/dev/null 2>&1 &
    pids+=($!)
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus
    for _ in $(seq 50); do [[ -S $work/bus ]] && break; sleep 0.1; done
    pipewire >server.log 2>&1 &
    pids+=($!)
    sleep 0.5
    wireplumber >>server.log 2>&1 &
    pids+=($!)
    # At level 3 (info) the service logs a stream's underflows (of several within a second
    # or so, only the first).
    PIPEWIRE_DEBUG=3 pipewire-pulse >>server.log 2>&1 &
    underrun="[MURMO]: UNDERFLOW"
    pids+=($!)
    pw-profiler -o profiler.log >/dev/null 2>&1 &
    pids+=($!)
    ;;
*)
    echo "unknown server $SERVER" >&2
    exit 2
    ;;
esac
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
if [[ $SERVER == pipewire ]]; then
    pactl load-module module-null-sink sink_name=beat rate=48000 channels=1 format=s16le \
        >/dev/null
    sleep 0.5
fi
pactl info | grep -E "Server (Name|Version)"
# The recorder asks for 90 ms blocks, longer than murmo's own requests, so that the server
# runs as murmo's stream alone makes it run, as on a desktop's sound card: PulseAudio's
# null sink renders blocks as short as its shortest client asks for, and PipeWire runs
# its whole graph in cycles as short as that (a 5 ms recorder makes them 5.3 ms, and with
# every core busy cycles are then missed for every stream); 90 ms leaves PulseAudio at
# murmo's requests (10 ms) and PipeWire at murmo's cycle of 2048 frames (43 ms).
# The recorder (bench/monitor_recorder) notes when each stretch of the recording is
# heard by the latency the server reports for the monitor, whatever its block length.
# BEAT_RECORD_MS sets the block length; BEAT_RECORDER=parec records with parec instead and
# takes the times from the file's size logged every 5 ms (never too early: data reaches
# the file after it was recorded, up to a block later).
record_latency=${BEAT_RECORD_MS:-90}
RECORDER=${BEAT_RECORDER:-$(dirname "$MURMO")/bench/monitor_recorder}
if [[ $RECORDER != parec && ! -x $RECORDER ]]; then
    echo "no recorder $RECORDER: build with -DMURMO_BUILD_BENCHMARKS=ON, or BEAT_RECORDER=parec" >&2
    exit 2
fi
# The recorder stands in for a sound card, whose thread is a real-time one. With every
# core busy a recorder at normal priority fell behind, and PipeWire's reports for the
# monitor then drifted by up to 0.5 % (every sample on its beat in the recording, but
# noted as heard up to 300 ms late by the end of a run): it runs at a low real-time
# priority where the system allows it.
realtime=()
chrt -f 5 true 2>/dev/null && realtime=(chrt -f 5)
# The sink is the default one, so murmo plays on it as on a desktop's.
pactl set-default-sink beat
if [[ $LOAD == load ]]; then
    stress-ng --cpu "$(nproc)" --timeout 3600s >/dev/null 2>&1 &
    pids+=($!)
    sleep 2
fi
echo "date $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $SERVER, $LOAD, the recorder ${realtime[*]:-at normal priority}"

python3 -c 'import sys; sys.stdout.buffer.write(("あいうえおかきくけこ" * 21)[:201].encode("cp932"))' >text.txt
# A dictionary in the current folder is used; importing nothing into it creates it.
: >empty.csv
"$MURMO" --dictionary ./MURM.DIC --dict-import empty.csv >/dev/null 2>&1
for ms in ${BEAT_SPEEDS:-50 200}; do
    # The speed is the 16-bit little-endian number at byte 30 of MURM.DIC.
    printf "$(printf '\\x%02x\\x%02x' $((ms & 255)) $((ms >> 8)))" |
        dd of=MURM.DIC bs=1 seek=30 conv=notrunc status=none
    "$MURMO" --steps text.txt >steps.txt
    for run in $(seq "$RUNS"); do
        rm -f rec.raw rec.clock  # so that the wait below is for this run's recorder
        if [[ $RECORDER == parec ]]; then
            "${realtime[@]}" parec -d beat.monitor --format=s16le --rate=48000 --channels=1 \
                --latency-msec="$record_latency" --raw >rec.raw &
            recorder=$!
            for _ in $(seq 100); do [[ -s rec.raw ]] && break; sleep 0.05; done
            # The size before the time: data reaches the file after it was recorded, so
            # each line gives a bound that is never too early, however late the shell runs.
            (while :; do size=$(stat -c %s rec.raw); echo "$(date +%s%N) $size"; sleep 0.005; done) \
                >rec.clock &
            recorders=("$recorder" $!)
        else
            "${realtime[@]}" "$RECORDER" beat.monitor "$record_latency" rec.raw rec.clock &
            recorders=($!)
            for _ in $(seq 100); do [[ -s rec.raw ]] && break; sleep 0.05; done
        fi
        sleep 0.5
        before=$(grep -cF "$underrun" server.log || true)
        [[ -f profiler.log ]] && cycles=$(wc -l <profiler.log)
        status=0
        MURMO_SPEAK_LOG=$work/run.log "$MURMO" --speak text.txt 2>speak.err &
        speaker=$!
        if [[ -n ${BEAT_STALL_MS:-} ]]; then
            sleep 2
            kill -STOP "$speaker"
            sleep "$(printf '%d.%03d' $((BEAT_STALL_MS / 1000)) $((BEAT_STALL_MS % 1000)))"
            kill -CONT "$speaker"
        fi
        wait "$speaker" || status=$?
        sleep 3  # the monitor hands its last frames over late (PipeWire by up to a second)
        kill "${recorders[@]}"
        wait "${recorders[@]}" 2>/dev/null || true
        after=$(grep -cF "$underrun" server.log || true)
        start=$(awk '$1 == "start" {print $2}' run.log)
        echo "== $SERVER, $LOAD, $ms ms per mora, run $run: murmo exit $status," \
            "$(awk '$1 == "underruns" {print $2}' run.log) underflow notices," \
            "$((after - before)) underruns in the server's log," \
            "sound delay it measured $(awk '$1 == "delay_us" {printf "%.1f", $2 / 1000}' run.log) ms"
        [[ $status == 0 ]] || cat speak.err
        if [[ -f profiler.log ]]; then
            # Per cycle: the period (column 4), then 8 columns per node (the 1st its id),
            # of which the 3rd and 4th say when it woke and finished after the cycle
            # began, the 7th its state (3: finished). Cycles in which the graph changed,
            # and a node's first cycle, are left out.
            tail -n +"$((cycles + 1))" profiler.log | awk -F'\t' '
                $1 + 0 > 0 && $1 < 1.3 * $4 && $2 < 1.3 * $4 {
                    n++
                    for (i = 5; i + 7 <= NF; i += 8) {
                        if ($i == " " || !seen[$i]++) continue
                        if ($(i + 2) > worst) worst = $(i + 2)
                        if ($(i + 6) != 3 || $(i + 3) > $4) late++
                    }
                }
                END { printf "%d cycles of the graph; its nodes woke up to %.1f ms into a cycle; %d finished too late\n", n, worst / 1000, late }'
        elif [[ $SERVER == pipewire ]]; then
            echo "no profile of the graph: pw-profiler did not run"
        fi
        if [[ -n ${BEAT_KEEP:-} ]]; then
            for file in rec.raw rec.clock steps.txt run.log server.log; do
                cp "$file" "$BEAT_KEEP/$SERVER-$LOAD-$ms-$run.$file"
            done
        fi
        stall=()
        [[ -n ${BEAT_STALL_MS:-} ]] && stall=(--pause-ms 500 --gap-ms 150)
        $ANALYSE timed rec.raw --steps steps.txt --interval "$ms" --clock rec.clock \
            --command-ns "$start" --first-ms 60 "${stall[@]}" 2>&1 | grep -v '^onsets' | head -3 || true
    done
done
