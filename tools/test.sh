#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
MURMO_BUILD_BENCHMARKS=ON bash tools/build.sh
cd build
ctest --output-on-failure -j "$(nproc)"
