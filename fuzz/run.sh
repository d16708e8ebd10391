#!/usr/bin/env bash
# Builds the fuzz targets and runs each for SECONDS (default 60) from its corpus.
#   fuzz/run.sh [SECONDS] [BUILD_DIR]       (FUZZ_JOBS=n runs n targets at once)
# New inputs go to BUILD_DIR/corpus/NAME (the checked-in corpus/NAME is where it starts);
# a failing input is left in BUILD_DIR/artifacts/NAME/ and fails the run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-60}
build=${2:-$here/../build-fuzz}
jobs=${FUZZ_JOBS:-1}
bash "$here/../tools/deps.sh" all
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
build=$(cd "$build" && pwd)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_one() {
    local name=$1
    local corpus=$build/corpus/$name artifacts=$build/artifacts/$name/
    mkdir -p "$corpus" "$artifacts"
    "$build/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$artifacts" "$corpus" "$here/corpus/$name" >"$build/$name.log" 2>&1
    local status=$?
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$name.log" | tail -1)
    echo "$name: ${runs:-?} runs in ${seconds} s, corpus $(ls "$corpus" | wc -l) files," \
        "status $status"
    [ "$status" -eq 0 ] || tail -40 "$build/$name.log"
    echo "$status" >"$build/$name.status"
}

names=()
for target in "$build"/fuzz_*; do
    [ -x "$target" ] && [ -f "$target" ] && names+=("${target##*/fuzz_}")
done
for name in "${names[@]}"; do
    rm -f "$build/$name.status"
    set +e
    run_one "$name" &
    set -e
    while (($(jobs -rp | wc -l) >= jobs)); do sleep 0.2; done
done
wait
failed=0
for name in "${names[@]}"; do
    [ "$(cat "$build/$name.status" 2>/dev/null)" = 0 ] || failed=1
done
exit "$failed"
