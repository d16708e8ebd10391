#!/usr/bin/env bash
# Speaking through PipeWire's PulseAudio service, as current GNOME desktops play it: a
# private PipeWire, WirePlumber and pipewire-pulse with a null sink, parec recording the
# sink's monitor. `murmo --speak` of 100 morae (20 s) must put every sample of the steps
# on the wall clock, in order, spaced by the interval and within 100 ms of its step; and
# a PulseAudio service that ends during a run stops it with a message and exit 1. Skips
# (77) when PipeWire is not installed or cannot start here.
source "$(dirname "$0")/window_common.bash"
source "$here/sound_server.bash"

start_sound_server pipewire

# PipeWire's service says a monitor's frames are heard about one cycle of its graph (21 ms)
# later than the latency it reports for our stream: samples meant to sound 50 ms after
# their steps are recorded 70-75 ms after them.
sound_delay_ms=100
speak_long_run
echo "== the PulseAudio service ends during a run"
lost_device_run long.txt
