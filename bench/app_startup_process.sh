#!/usr/bin/env bash
# Start-up of the real program under Xvfb: from starting the process to its main window
# being mapped, and its resident memory with a 1 MB document open.
# Usage: bash bench/app_startup_process.sh build/murmo [runs]
set -euo pipefail
MURMO=$(realpath "${1:?path of murmo}")
RUNS=${2:-10}
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")" HOME="$work" XDG_CONFIG_HOME="$work" SDL_AUDIODRIVER=dummy
cd "$work"
python3 - "$work/big.txt" <<'PY'
import sys
line = ("\u3042\u3044\u3046\u3048\u304a" * 8).encode("cp932")[:78] + b"\r\n"
data = line * (1048575 // len(line))
open(sys.argv[1], "wb").write(data)
PY
measure() {  # args...; prints ms to window and RSS in MB
    local start end pid wid
    start=$(date +%s%N)
    "$MURMO" "$@" >/dev/null 2>&1 &
    pid=$!
    # Poll often: xdotool's own --sync waits half a second between looks.
    for _ in $(seq 2000); do
        wid=$(xdotool search --onlyvisible --name 'Ver5.1' 2>/dev/null | head -1) || true
        [ -n "$wid" ] && break
        sleep 0.01
    done
    end=$(date +%s%N)
    sleep 0.3
    rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
    kill $pid
    wait $pid 2>/dev/null || true
    echo "$(( (end - start) / 1000000 )) $(( rss / 1024 ))"
}
for what in empty big; do
    args=()
    [ "$what" = big ] && args=("$work/big.txt")
    total=0; best=999999; rss=0
    for _ in $(seq "$RUNS"); do
        read -r ms mb < <(measure "${args[@]}")
        total=$((total + ms)); [ "$ms" -lt "$best" ] && best=$ms; rss=$mb
    done
    echo "$what: start to window mapped mean $((total / RUNS)) ms, best $best ms; RSS $rss MB"
done
