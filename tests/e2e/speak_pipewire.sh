#!/usr/bin/env bash
# Speaking through PipeWire's PulseAudio service, as current GNOME desktops play it: a
# private PipeWire, WirePlumber and pipewire-pulse with a null sink. `murmo --speak`
# plays there, and a PulseAudio service that ends during a run stops it with a message
# and exit 1. (The onsets through PipeWire are measured by bench/beat_server.sh; see
# docs/performance.md for why they are not checked here yet.) Skips (77) when PipeWire
# is not installed or cannot start here.
source "$(dirname "$0")/window_common.bash"
source "$here/sound_server.bash"

start_sound_server pipewire

python3 -c 'import sys; sys.stdout.buffer.write(("あいうえおかきくけこ" * 10).encode("cp932"))' >long.txt
echo "== the PulseAudio service ends during a run"
lost_device_run long.txt
