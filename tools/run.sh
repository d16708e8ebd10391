#!/usr/bin/env bash
# Installs what is missing, builds and starts the editor (arguments are passed on).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
exec build/murmo "$@"
