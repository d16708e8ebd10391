# Shared by the end-to-end scripts (sourced, not run).
#
# fail MESSAGE              says why the test fails and ends it
# wait_until SECONDS CMD... true as soon as CMD is, false after SECONDS

fail() {
    echo "FAIL: $*"
    exit 1
}

wait_until() {
    local limit=$1
    shift
    for _ in $(seq $((limit * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
