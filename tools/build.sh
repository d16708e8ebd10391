#!/usr/bin/env bash
# Installs what building and running murmo needs, when missing, and builds it into build/.
# (tools/test.sh installs what the tests need first.)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh build run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${MURMO_BUILD_BENCHMARKS:+-DMURMO_BUILD_BENCHMARKS="$MURMO_BUILD_BENCHMARKS"} >/dev/null
cmake --build build
