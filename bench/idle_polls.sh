#!/usr/bin/env bash
# How often an idle program wakes: the poll and ppoll calls of its main thread and of all
# its threads over 5 seconds, with the main window shown and minimised, under Xvfb with
# a window manager (fluxbox) that can minimise it.
# Usage: bash bench/idle_polls.sh build/murmo
set -euo pipefail
MURMO=$(realpath "${1:?path of murmo}")
for tool in Xvfb fluxbox xdotool strace; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 77; }
done
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
pids=()
trap 'kill "${pids[@]}" $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")" HOME="$work" XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=dummy
cd "$work"
fluxbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
"$MURMO" >/dev/null 2>&1 &
pid=$!
pids+=($pid)
sleep 4  # started and settled
polls() {  # strace options...; prints the count over 5 s
    timeout 5 strace "$@" -e trace=poll,ppoll -p "$pid" 2>&1 | grep -c 'poll(' || true
}
echo "shown: main thread $(polls), all threads $(polls -f)"
xdotool windowminimize "$(xdotool search --pid "$pid" --onlyvisible --name 'Ver5.1' | head -1)"
sleep 2
echo "minimised: main thread $(polls), all threads $(polls -f)"
