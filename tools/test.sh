#!/usr/bin/env bash
# Installs what is missing (all sets of tools/deps.sh), builds and runs every test: the
# build's own tests (ctest, with the end-to-end scripts), then, side by side, the unit and
# GUI tests once more in a sanitizer build and a short run of each fuzz target. Any
# failure fails the whole run.
#   MURMO_FUZZ_SECONDS=n  how long each fuzz target runs (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
# What the source tree holds before: nothing the tests write may change it.
tree_state() {
    git rev-parse --is-inside-work-tree >/dev/null 2>&1 || return 0
    git status --porcelain --untracked-files=all
    git diff HEAD | sha1sum
}
tree_before=$(tree_state)
bash tools/deps.sh all
MURMO_BUILD_BENCHMARKS=ON bash tools/build.sh
status=0
# The end-to-end scripts are timed against the clock: they run after the others, on a
# machine that is otherwise quiet.
(cd build && ctest --output-on-failure -j "$(nproc)" -LE e2e) || status=1
(cd build && ctest --output-on-failure -L e2e) || status=1

# These wait until ctest is done, for the same reason.
logs=build/checks
mkdir -p "$logs"
bash tools/sanitize.sh build-sanitize >"$logs/sanitize.log" 2>&1 &
sanitize=$!
bash fuzz/run.sh "${MURMO_FUZZ_SECONDS:-20}" build-fuzz >"$logs/fuzz.log" 2>&1 &
fuzz=$!
if wait "$sanitize"; then
    tail -n 1 "$logs/sanitize.log"
else
    echo "FAILED: sanitizer build of the tests ($logs/sanitize.log):"
    tail -n 80 "$logs/sanitize.log"
    status=1
fi
if wait "$fuzz"; then
    grep ' runs in ' "$logs/fuzz.log"
else
    echo "FAILED: fuzzing ($logs/fuzz.log):"
    tail -n 80 "$logs/fuzz.log"
    status=1
fi
tree_after=$(tree_state)
if [[ $tree_after != "$tree_before" ]]; then
    echo "FAILED: the tests changed the source tree (git status):"
    diff <(echo "$tree_before") <(echo "$tree_after") || true
    status=1
fi
exit "$status"
