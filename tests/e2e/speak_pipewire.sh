#!/usr/bin/env bash
# Speaking through PipeWire's PulseAudio service, as current GNOME desktops play it: a
# private PipeWire, WirePlumber and pipewire-pulse with a null sink, parec recording the
# sink's monitor. `murmo --speak` of 100 morae (20 s) must put every sample of the steps
# on the wall clock, in order, spaced by the interval and within 60 ms of its step; and
# a PulseAudio service that ends during a run stops it with a message and exit 1. Skips
# (77) when PipeWire is not installed or cannot start here.
source "$(dirname "$0")/window_common.bash"
source "$here/sound_server.bash"

start_sound_server pipewire

speak_long_run
echo "== the PulseAudio service ends during a run"
lost_device_run long.txt
