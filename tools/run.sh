#!/usr/bin/env bash
# Installs what building and running needs (tools/deps.sh build run; not the tests'
# packages) when missing, builds and starts the editor (arguments are passed on). The
# editor runs in the folder this script was started from, so that file names on the
# command line mean what they say and nothing it writes lands in the source tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
(cd "$root" && bash tools/build.sh)
exec "$root/build/murmo" "$@"
