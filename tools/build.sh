#!/usr/bin/env bash
# Installs what is missing and builds murmo into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${MURMO_BUILD_BENCHMARKS:+-DMURMO_BUILD_BENCHMARKS="$MURMO_BUILD_BENCHMARKS"} >/dev/null
cmake --build build
