#!/usr/bin/env bash
# Speaking through a real sound server, as a desktop plays it: a private PulseAudio
# with a null sink, SDL's pulseaudio driver, parec recording the sink's monitor. Both
# `murmo --speak` and the window's speak command (ミュルモ(&T) > しゃべる(&S)) must put the
# samples of the steps on the wall clock in order, spaced by the interval, the first one
# within 50 ms of its step. Skips (77) only when PulseAudio cannot start here at all.
source "$(dirname "$0")/window_common.bash"

for tool in pulseaudio parec pacat pactl; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (tools/deps.sh installs pulseaudio-utils)"
        exit 77
    fi
done

# The server as the test user runs it: no system daemon, no configuration of the
# machine, its socket and state in this test's folder. As root it warns and goes on.
export PULSE_RUNTIME_PATH=$work/pulse PULSE_STATE_PATH=$work/pulse PULSE_SERVER=unix:$work/pulse/native
mkdir -p "$PULSE_RUNTIME_PATH"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr --log-level=debug \
    --load="module-null-sink sink_name=murmo_test rate=48000 channels=1 format=s16le" \
    --load="module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
    >"$work/pulseaudio.log" 2>&1 &
extra_pids+=($!)
if ! wait_until 10 pactl info >/dev/null 2>&1; then
    echo "skipped: PulseAudio does not start here"
    tail -5 "$work/pulseaudio.log"
    exit 77
fi
export SDL_AUDIODRIVER=pulseaudio
# Silence keeps the null sink rendering, so that its monitor runs on the wall clock
# between the samples too (an idle null sink renders nothing).
pacat --raw -d murmo_test --format=s16le --rate=48000 --channels=1 </dev/zero &
extra_pids+=($!)

# record NAME: starts parec and a log of the recording's size on the wall clock.
record() {
    parec -d murmo_test.monitor --format=s16le --rate=48000 --channels=1 --latency-msec=5 \
        --raw >"$work/$1.raw" &
    extra_pids+=($!)
    recorder=$!
    wait_until 5 test -s "$work/$1.raw" || fail "parec records nothing"
    (while :; do echo "$(date +%s%N) $(stat -c %s "$work/$1.raw")"; sleep 0.005; done) \
        >"$work/$1.clock" &
    extra_pids+=($!)
    clock=$!
    sleep 0.2
}
stop_recording() {
    [[ -n ${MURMO_E2E_KEEP:-} ]] && mkdir -p "$MURMO_E2E_KEEP" && trap 'cp "$work"/*.raw "$work"/*.clock "$work"/steps.txt "$MURMO_E2E_KEEP"/ 2>/dev/null; cleanup' EXIT
    sleep 0.5
    kill "$clock" "$recorder" 2>/dev/null || true
}
check() {
    $analyse timed "$work/$1.raw" --steps "$work/steps.txt" --interval 200 \
        --clock "$work/$1.clock" --command-ns "$2"
}
# How often the server has run out of a client's stream so far (its debug log says so).
underruns() {
    grep -c "underrun of 'Audio Stream'" "$work/pulseaudio.log" || true
}
# attempt PART: runs the function PART, which records one run and checks it, up to three
# times. A failed check is tried again only when the server ran out of our stream during
# that run (the machine did not let SDL's thread write in time, and a cut sample or a
# late server says nothing of the program); any other failure fails the test.
attempt() {
    local try before
    for try in 1 2 3; do
        before=$(underruns)
        if "$1"; then return 0; fi
        (( $(underruns) > before )) || fail "$1"
        echo "(the server ran out of the stream $(( $(underruns) - before )) times in that run: again)"
    done
    fail "$1: the server ran out of the stream in three runs"
}

sjis "こんにちは、せかい" >text.txt
"$murmo" --steps text.txt >steps.txt

terminal_run() {
    record terminal
    local command_ns
    command_ns=$(date +%s%N)
    "$murmo" --speak text.txt 2>speak.err || fail "murmo --speak: $(cat speak.err)"
    stop_recording
    # The terminal's speak mode lets a device it has just opened run for 150 ms before
    # its first step, so that the stream's clock is settled when the first sample comes.
    check terminal "$((command_ns + 150000000))"
}
echo "== murmo --speak"
attempt terminal_run

echo "== the window's speak command"
start_xvfb
"$murmo" text.txt >"$work/murmo.log" 2>&1 &
murmo_pid=$!
window=$(xdotool search --sync --onlyvisible --name "ミュルモ" | head -1)
xdotool windowfocus --sync "$window"
sleep 0.5
window_run() {
    record window
    open_menu t
    local command_ns
    command_ns=$(date +%s%N)
    pick s
    sleep "$(( ($(wc -l <steps.txt) * 200 + 500) / 1000 )).5"
    stop_recording
    check window "$command_ns"
}
attempt window_run
