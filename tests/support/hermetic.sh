#!/usr/bin/env bash
# Runs one test command in a world of its own, so that nothing of the machine changes its
# result and nothing it writes lands anywhere else: a fresh folder that is its current
# folder, home, config, data, state, cache and runtime folder; a fixed locale and time zone; no
# session bus, display, print server or sound server of the machine's (a test that needs
# one starts its own); the IPA dictionary for MeCab. The folder is removed afterwards; MURMO_KEEP_TEST_DIR=1 keeps it.
#   hermetic.sh [--system-printers] COMMAND [ARGUMENTS...]
# --system-printers leaves the machine's print scheduler reachable, for a test that adds
# queues of its own to it.
set -u
system_printers=0
if [[ ${1:-} == --system-printers ]]; then
    system_printers=1
    shift
fi
root=$(mktemp -d "${TMPDIR:-/tmp}/murmo-test.XXXXXX") || exit 1
[[ ${MURMO_KEEP_TEST_DIR:-0} == 1 ]] || trap 'rm -rf "$root"' EXIT
# Readable by others: end-to-end tests run some programs as an unprivileged user.
chmod 755 "$root"
mkdir -p "$root"/{home,config,data,cache,runtime,work}
chmod 700 "$root/runtime"
export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data XDG_STATE_HOME=$root/state \
    XDG_CACHE_HOME=$root/cache XDG_RUNTIME_DIR=$root/runtime TMPDIR=$root
export TZ=UTC LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE \
    MURMO_DICTIONARY SDL_AUDIODRIVER SDL_DISKAUDIOFILE QT_SCALE_FACTOR
# The MeCab dictionary the readings are checked with, whatever the system's MeCab points to
# (installing unidic-mecab makes it the system's default).
export MURMO_MECAB_DICTIONARY=/var/lib/mecab/dic/ipadic-utf8
# A sound server only where the test names one; never a daemon started on demand.
export PULSE_SERVER=unix:$root/runtime/no-sound-server PULSE_CLIENTCONFIG=/dev/null
if ((system_printers)); then
    unset CUPS_SERVER
else
    export CUPS_SERVER=$root/runtime/no-print-server
fi
cd "$root/work" || exit 1
"$@"
