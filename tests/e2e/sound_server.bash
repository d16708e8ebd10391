# Shared by the end-to-end scripts that speak through a real sound server (sourced after
# window_common.bash, not run).
#
# start_sound_server pulseaudio|pipewire
#                     a private server of that kind with a null sink murmo_test, its
#                     socket and state in this test's folder, and silence playing into
#                     the sink so that its monitor runs on the wall clock; skips (77)
#                     when the server is not installed or cannot start here
# stop_sound_server   ends the server (as a crash or logout would)
# record NAME         parec records the sink's monitor into $work/NAME.raw, and a log of
#                     the recording's size on the wall clock into $work/NAME.clock
# stop_recording
# speak_run NAME FILE [INTERVAL]
#                     records `murmo --speak FILE` and checks that every sample of its
#                     steps was heard, in order, on the beat (speech_audio.py timed) and
#                     within sound_delay_ms (default 60) of its step
# speak_long_run      writes long.txt (100 morae, 20 s at 200 ms: long enough to meet the
#                     server running dry if it can) and speak_run's it; fails on a
#                     sample not heard, out of order or off its beat
# lost_device_run FILE
#                     `murmo --speak FILE` with the server ended 3 s into the run: it
#                     must stop within 3 s, say so and exit 1
# server_underruns    how often the server's log says it ran out of murmo's stream

sound_server=
sound_server_pids=()

start_sound_server() {
    sound_server=$1
    local tools=(parec pacat pactl)
    case $sound_server in
    pulseaudio) tools+=(pulseaudio) ;;
    pipewire) tools+=(pipewire pipewire-pulse wireplumber dbus-daemon) ;;
    esac
    for tool in "${tools[@]}"; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: $tool is not installed (tools/test.sh installs it)"
            exit 77
        fi
    done
    # As the test user runs it: no system daemon, no configuration of the machine. As
    # root PulseAudio warns and goes on.
    export PULSE_RUNTIME_PATH=$work/pulse PULSE_STATE_PATH=$work/pulse
    export PULSE_SERVER=unix:$work/pulse/native
    mkdir -p "$PULSE_RUNTIME_PATH"
    unset SDL_AUDIODRIVER
    if [[ $sound_server == pulseaudio ]]; then
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
            --log-target=stderr --log-level=debug \
            --load="module-null-sink sink_name=murmo_test rate=48000 channels=1 format=s16le" \
            --load="module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
            >"$work/server.log" 2>&1 &
        sound_server_pids+=($!)
    else
        # WirePlumber links the streams to the sink; it needs a session bus of its own.
        dbus-daemon --session --address="unix:path=$work/bus" --nofork --nopidfile \
            >/dev/null 2>&1 &
        sound_server_pids+=($!)
        export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus
        wait_until 5 test -S "$work/bus" || fail "dbus-daemon did not start"
        pipewire >"$work/server.log" 2>&1 &
        sound_server_pids+=($!)
        wireplumber >>"$work/server.log" 2>&1 &
        sound_server_pids+=($!)
        pipewire-pulse >>"$work/server.log" 2>&1 &
        sound_server_pids+=($!)
    fi
    extra_pids+=("${sound_server_pids[@]}")
    # A busy machine with two cores takes seconds to bring a server and its sink up.
    if ! wait_until 30 pactl info >/dev/null 2>&1; then
        echo "skipped: $sound_server does not start here"
        tail -5 "$work/server.log"
        exit 77
    fi
    if [[ $sound_server == pipewire ]]; then
        pactl load-module module-null-sink sink_name=murmo_test rate=48000 channels=1 \
            format=s16le >/dev/null || fail "no null sink on PipeWire"
        wait_until 30 pactl set-default-sink murmo_test 2>/dev/null ||
            fail "the null sink does not appear"
    fi
    pacat --raw -d murmo_test --format=s16le --rate=48000 --channels=1 </dev/zero &
    extra_pids+=($!)
}

stop_sound_server() {
    for pid in "${sound_server_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}

record() {
    # As short as a sound card's blocks: PulseAudio's null sink renders blocks as short as
    # its recorder asks for. PipeWire runs its whole graph in cycles as short as the
    # shortest client asks for, and on a busy machine misses short cycles for every
    # stream; 90 ms leaves it at murmo's (2048 frames, 43 ms).
    local latency=5
    [[ $sound_server == pipewire ]] && latency=90
    parec -d murmo_test.monitor --format=s16le --rate=48000 --channels=1 \
        --latency-msec="$latency" --raw >"$work/$1.raw" &
    extra_pids+=($!)
    recorder=$!
    wait_until 5 test -s "$work/$1.raw" || fail "parec records nothing"
    # The size before the time: data reaches the file after it was recorded, so each
    # line is a bound that is never too early, however late the shell runs.
    (while :; do
        size=$(stat -c %s "$work/$1.raw")
        echo "$(date +%s%N) $size"
        sleep 0.005
    done) >"$work/$1.clock" &
    extra_pids+=($!)
    clock=$!
    sleep 0.2
}

stop_recording() {
    if [[ -n ${MURMO_E2E_KEEP:-} ]]; then
        mkdir -p "$MURMO_E2E_KEEP"
        cp "$work"/*.raw "$work"/*.clock "$work"/*steps.txt "$MURMO_E2E_KEEP"/ 2>/dev/null || true
    fi
    # The monitor hands its last frames over late (PipeWire's by up to a second).
    sleep 2.5
    kill "$clock" "$recorder" 2>/dev/null || true
}

server_underruns() {
    grep -c "underrun of 'MURMO'" "$work/server.log" || true
}

speak_run() {
    local name=$1 file=$2 interval=${3:-200}
    "$murmo" --steps "$file" >"$work/$name.steps.txt"
    record "$name"
    MURMO_SPEAK_LOG=$work/$name.log "$murmo" --speak "$file" 2>"$work/$name.err" ||
        fail "murmo --speak: $(cat "$work/$name.err")"
    stop_recording
    echo "the output measured: $(tr '\n' ' ' <"$work/$name.log")"
    # Step 0 was due when murmo says; each sample must sound within sound_delay_ms (60)
    # of its step.
    local status=0
    $analyse timed "$work/$name.raw" --steps "$work/$name.steps.txt" --interval "$interval" \
        --clock "$work/$name.clock" --command-ns "$(awk '$1 == "start" {print $2}' "$work/$name.log")" \
        --first-ms "${sound_delay_ms:-60}" >"$work/$name.out" || status=$?
    head -c 2000 "$work/$name.out"
    echo
    return "$status"
}

speak_long_run() {
    python3 -c 'import sys; sys.stdout.buffer.write(("あいうえおかきくけこ" * 10).encode("cp932"))' \
        >long.txt
    echo "== murmo --speak, 100 morae at 200 ms"
    speak_run terminal long.txt && return 0
    # A machine too busy to run the server itself in time shows in the output's own count
    # of underruns; that run is told and tried once more. PipeWire's graph skips a stream
    # for a cycle without telling it when its thread wakes a cycle late, which a virtual
    # machine's shared cores do now and then (docs/performance.md): on PipeWire that run
    # is tried once more as well. A sample lost twice fails.
    if grep -q 'underruns [1-9]' "$work/terminal.log" 2>/dev/null; then
        echo "(the machine starved the server in that run: $(grep -o 'underruns [0-9]*' \
            "$work/terminal.log"); once more)"
    elif [[ $sound_server == pipewire ]]; then
        echo "(PipeWire may have skipped a cycle of the stream; once more)"
    else
        fail "murmo --speak did not sound every sample on its beat"
    fi
    speak_run terminal long.txt || fail "murmo --speak did not sound every sample on its beat"
}

# lost_device_run FILE: `murmo --speak FILE`, with the server ended 3 s into the run,
# must stop at once with a message and exit 1.
lost_device_run() {
    "$murmo" --speak "$1" 2>"$work/lost.err" &
    local speaker=$! status=0
    sleep 3
    kill -0 "$speaker" 2>/dev/null || fail "murmo --speak ended before the server did"
    stop_sound_server
    local ended=
    for _ in $(seq 30); do
        kill -0 "$speaker" 2>/dev/null || { ended=1; break; }
        sleep 0.1
    done
    [[ -n $ended ]] || { kill "$speaker"; fail "murmo --speak goes on 3 s after the server ended"; }
    wait "$speaker" || status=$?
    echo "murmo --speak: exit $status, $(cat "$work/lost.err")"
    [[ $status == 1 ]] || fail "murmo --speak exits $status after the server ended"
    grep -q "音声の出力先が失われた" "$work/lost.err" || fail "no message of the lost device"
}
