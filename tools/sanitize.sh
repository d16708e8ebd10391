#!/usr/bin/env bash
# Builds the unit and GUI test programs with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang) in their own build folder and runs them. Any report fails the run.
#   tools/sanitize.sh [BUILD_DIR]     (default build-sanitize; JOBS=n limits parallelism)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=${1:-build-sanitize}
jobs=${JOBS:-$(nproc)}
bash tools/deps.sh all
start=$(date +%s)

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -O1 -g"
export ASAN_OPTIONS="detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tools/sanitize/lsan.supp:print_suppressions=0"
# Test discovery runs the test programs while building, so the options hold from here on.

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
targets=(test_core test_audio test_speech test_dictionary test_reading test_export test_cli
    test_resources test_framework test_dictionary_dialogs test_editor test_app)
cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
built=$(date +%s)

cd "$dir"
# The unit and GUI tests; not the end-to-end scripts (timed against the clock) or the
# style check.
ctest --output-on-failure -j "$jobs" -LE 'e2e|package' -E '^style\.' --timeout 900
end=$(date +%s)
echo "sanitize: build $((built - start)) s, tests $((end - built)) s, total $((end - start)) s"
