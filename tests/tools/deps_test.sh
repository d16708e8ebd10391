#!/usr/bin/env bash
# tools/deps.sh on a pretend machine: dpkg-query, apt-get, update-alternatives, id, sudo
# and sleep are stand-ins on PATH that answer from files in a scratch folder and log each
# call, so that nothing is installed and apt's lock is never touched. Checks which
# packages each set asks for, that a busy lock is waited for, and that the system's MeCab
# dictionary is put back after the test set's dictionaries are installed.
set -euo pipefail
deps=$(cd "$(dirname "$0")/../.." && pwd)/tools/deps.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/deps-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fake=$work/bin
mkdir -p "$fake"
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

cat >"$fake/dpkg-query" <<'EOF'
#!/usr/bin/env bash
# dpkg-query -W -f=FORMAT PACKAGE
grep -qxF -- "${!#}" "$FAKE/installed" 2>/dev/null || exit 1
echo -n 'install ok installed'
EOF
cat >"$fake/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "apt-get $*" >>"$FAKE/calls"
if [[ " $* " == *" update "* ]]; then
    busy=$(cat "$FAKE/lists-busy" 2>/dev/null || echo 0)
    if ((busy > 0)); then
        echo $((busy - 1)) >"$FAKE/lists-busy"
        echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
        exit 100
    fi
    exit 0
fi
[[ " $* " == *" install "* ]] || exit 0
if [[ -n ${FAKE_FAIL:-} ]]; then
    echo "E: Unable to locate package cmake" >&2
    exit 100
fi
busy=$(cat "$FAKE/archives-busy" 2>/dev/null || echo 0)
if ((busy > 0)); then
    echo $((busy - 1)) >"$FAKE/archives-busy"
    echo "E: Could not get lock /var/cache/apt/archives/lock. It is held by process 2 (apt-get)" >&2
    exit 100
fi
past=0
for a in "$@"; do
    if ((past)) && [[ $a != -* ]]; then
        echo "$a" >>"$FAKE/installed"
        # As the package's script does: its priority makes it the dictionary.
        [[ $a == unidic-mecab ]] && echo /var/lib/mecab/dic/unidic >"$FAKE/mecab"
    fi
    [[ $a == install ]] && past=1
done
exit 0
EOF
cat >"$fake/update-alternatives" <<'EOF'
#!/usr/bin/env bash
echo "update-alternatives $*" >>"$FAKE/calls"
case $1 in
    --query)
        [[ -s $FAKE/mecab ]] || exit 2
        printf 'Name: %s\nLink: /var/lib/mecab/dic/debian\nStatus: auto\nValue: %s\n' \
            "$2" "$(cat "$FAKE/mecab")"
        ;;
    --set) echo "$3" >"$FAKE/mecab" ;;
esac
EOF
cat >"$fake/id" <<'EOF'
#!/usr/bin/env bash
cat "$FAKE/uid"
EOF
cat >"$fake/sudo" <<'EOF'
#!/usr/bin/env bash
echo "sudo $*" >>"$FAKE/calls"
exec "$@"
EOF
cat >"$fake/sleep" <<'EOF'
#!/usr/bin/env bash
echo "sleep $*" >>"$FAKE/calls"
EOF
chmod +x "$fake"/*

# A machine with the packages given installed (one a line), the MeCab dictionary mecab
# (empty: none) and user id uid.
machine() {
    FAKE=$work/$1
    rm -rf "$FAKE"
    mkdir -p "$FAKE"
    printf '%s' "$2" >"$FAKE/installed"
    printf '%s' "$3" >"$FAKE/mecab"
    echo "${4:-0}" >"$FAKE/uid"
    : >"$FAKE/calls"
    export FAKE
}
deps() {
    PATH=$fake:$PATH bash "$deps" "$@"
}
# The packages the apt-get install calls asked for, sorted, one a line.
asked() {
    sed -n 's/^apt-get .* install -y --no-install-recommends //p' "$FAKE/calls" | tr ' ' '\n' |
        sort
}
has() { grep -qxF -- "$2" <<<"$1"; }

# Each set alone on an empty machine: what it asks for. No package is in two sets.
declare -A set_of
for set in build run test; do
    machine "$set" "" ""
    deps "$set" >/dev/null
    while read -r p; do
        [[ -z ${set_of[$p]:-} ]] || fail "$p is in both ${set_of[$p]} and $set"
        set_of[$p]=$set
    done < <(asked)
done
expect_in() {
    local set=$1 p
    shift
    for p in "$@"; do
        [[ ${set_of[$p]:-none} == "$set" ]] || fail "$p should be in $set, is in ${set_of[$p]:-none}"
    done
}
expect_in build cmake ninja-build g++ qt6-base-dev libsdl2-dev libpulse-dev libmecab-dev \
    libgtest-dev libsndfile1-dev libtag1-dev
expect_in run fonts-ipafont-gothic mecab-ipadic-utf8 skkdic festlex-cmu qt6-translations-l10n
expect_in test weston fcitx5-mozc stress-ng printer-driver-cups-pdf pipewire clang \
    libclang-rt-14-dev mecab-naist-jdic unidic-mecab libbenchmark-dev ffmpeg

# What tools/run.sh installs (no set named): build and run, nothing of the tests'; every
# call waits for apt's lock.
machine default "" ""
deps >/dev/null
asked_default=$(asked)
has "$asked_default" skkdic || fail "the default does not install skkdic"
has "$asked_default" weston && fail "the default installs the tests' weston"
grep -q 'install' "$FAKE/calls" || fail "nothing installed"
if grep '^apt-get' "$FAKE/calls" | grep -v -q 'DPkg::Lock::Timeout=600'; then
    fail "an apt-get call does not wait for the lock: $(cat "$FAKE/calls")"
fi

# Nothing missing: apt is never called.
machine complete "$(printf '%s\n' "${!set_of[@]}")" /var/lib/mecab/dic/ipadic-utf8
deps all >/dev/null
grep -q '^apt-get' "$FAKE/calls" && fail "apt-get ran with nothing missing: $(cat "$FAKE/calls")"

# The test set on a machine that runs murmo: unidic-mecab would become the dictionary;
# the one before is put back.
machine readings "$(printf '%s\n' "${!set_of[@]}" | grep -vxF -e unidic-mecab -e mecab-naist-jdic)" \
    /var/lib/mecab/dic/ipadic-utf8
deps all >/dev/null
[[ $(asked | tr '\n' ' ') == "mecab-naist-jdic unidic-mecab " ]] ||
    fail "asked for $(asked | tr '\n' ' ')"
[[ $(cat "$FAKE/mecab") == /var/lib/mecab/dic/ipadic-utf8 ]] ||
    fail "the MeCab dictionary is now $(cat "$FAKE/mecab")"
grep -q -- '--set mecab-dictionary /var/lib/mecab/dic/ipadic-utf8' "$FAKE/calls" ||
    fail "the dictionary was not set back"

# A busy lock on the package lists is waited out, then the install goes on.
machine busy "" ""
echo 2 >"$FAKE/lists-busy"
out=$(deps build)
[[ $(grep -c '^apt-get .* update' "$FAKE/calls") == 3 ]] || fail "update tried $(grep -c update "$FAKE/calls") times"
[[ $(grep -c "waiting for apt's lock…" <<<"$out") == 1 ]] || fail "no word of waiting, once: $out"
has "$(asked)" cmake || fail "no install after the lock was free"

# A busy lock on the downloads fails apt-get install at once: it is waited out too, and
# the wait is said once, however long it takes.
machine fetching "" ""
echo 3 >"$FAKE/archives-busy"
out=$(deps build 2>&1) || fail "the install failed at a busy lock: $out"
[[ $(grep -c '^apt-get .* install ' "$FAKE/calls") == 4 ]] ||
    fail "install tried $(grep -c install "$FAKE/calls") times"
[[ $(grep -c "waiting for apt's lock…" <<<"$out") == 1 ]] || fail "the wait is not said once: $out"
has "$(asked)" cmake || fail "nothing installed after the downloads' lock was free"
[[ $out != *"archives/lock"* ]] || fail "a lock waited out is shown as an error: $out"

# A failure that is no lock is not tried again; apt-get's word and status get through.
machine broken "" ""
status=0
out=$(PATH=$fake:$PATH FAKE_FAIL=1 bash "$deps" build 2>&1) || status=$?
[[ $status == 100 ]] || fail "a broken install gives status $status"
[[ $out == *"E: Unable to locate package"* ]] || fail "apt-get's error is not shown: $out"
[[ $(grep -c '^apt-get .* install ' "$FAKE/calls") == 1 ]] || fail "a broken install was tried again"

# Not root: apt-get and update-alternatives run through sudo.
machine user "$(printf '%s\n' "${!set_of[@]}" | grep -vxF unidic-mecab)" \
    /var/lib/mecab/dic/ipadic-utf8 1000
deps test >/dev/null
grep -q '^sudo .*apt-get .* install ' "$FAKE/calls" || fail "apt-get without sudo: $(cat "$FAKE/calls")"
grep -q '^sudo update-alternatives' "$FAKE/calls" || fail "update-alternatives without sudo"

# A dry run says what it would do and changes nothing.
machine dry "" /var/lib/mecab/dic/ipadic-utf8
out=$(MURMO_DEPS_DRY_RUN=1 deps all)
[[ $out == *"would install:"*"unidic-mecab"* ]] || fail "dry run says: $out"
[[ $out == *"would keep the MeCab dictionary: /var/lib/mecab/dic/ipadic-utf8"* ]] ||
    fail "dry run does not tell the dictionary: $out"
grep -q '^apt-get' "$FAKE/calls" && fail "the dry run called apt-get"
[[ ! -s $FAKE/installed ]] || fail "the dry run installed something"

# A set that does not exist is a usage error.
machine unknown "" ""
status=0
deps tests >/dev/null 2>&1 || status=$?
[[ $status == 2 ]] || fail "an unknown set gives status $status"

((failures == 0)) && echo "deps: all cases pass"
exit $((failures > 0))
