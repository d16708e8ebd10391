#!/usr/bin/env bash
# Installs the Debian packages of the sets named that are missing:
#   build  what configuring and building murmo needs (the test framework too: the build
#          always builds the test programs)
#   run    what the editor needs when it runs: Japanese fonts, Qt's translations and
#          platforms, the readings' dictionaries (MeCab's, SKK's English words, CMU's)
#   test   what the tests, the sanitizer and fuzz builds and the benchmarks use besides
#   all    the three
# Usage: tools/deps.sh [SET...]   (build and run when none is named)
# apt's locks are waited for, up to 10 minutes, with a line that says so (another apt-get
# or the desktop's updater may hold them), never taken as a failure at once. Installing the test set's MeCab dictionaries would make unidic the
# system's MeCab dictionary (it has the highest priority): the choice is put back to what
# it was before, so that the machine's readings stay as they were.
#   MURMO_DEPS_DRY_RUN=1   says what it would install and put back, and changes nothing
set -euo pipefail

build=(cmake ninja-build g++ pkg-config python3 qt6-base-dev libsdl2-dev libpulse-dev
       libmecab-dev libgtest-dev libgmock-dev libsndfile1-dev libtag1-dev)
run=(qt6-qpa-plugins qt6-wayland qt6-translations-l10n fonts-ipafont-gothic mecab-ipadic-utf8
     skkdic festlex-cmu)
# clang-format: the style check; sox: the voice-sample generator (tools/); ffmpeg: the
# decoder and chapter reader of the audio export's end-to-end test.
test=(libbenchmark-dev clang libclang-rt-14-dev clang-format xvfb xdotool x11-utils xclip
      fluxbox imagemagick cups printer-driver-cups-pdf poppler-utils pulseaudio
      pulseaudio-utils pipewire pipewire-pulse wireplumber fcitx5 fcitx5-mozc
      fcitx5-frontend-qt6 dbus weston wl-clipboard at-spi2-core python3-pyatspi stress-ng
      desktop-file-utils appstream dpkg-dev mecab-naist-jdic unidic-mecab sox ffmpeg)

lock_wait=600           # seconds to wait for apt's lock
mecab_choice=mecab-dictionary
dry_run=${MURMO_DEPS_DRY_RUN:-}

sets=("$@")
((${#sets[@]})) || sets=(build run)
wanted_first=()  # build and run, installed before the test set
wanted_test=()
for set in "${sets[@]}"; do
    case $set in
        build) wanted_first+=("${build[@]}") ;;
        run) wanted_first+=("${run[@]}") ;;
        test) wanted_test+=("${test[@]}") ;;
        all) wanted_first+=("${build[@]}" "${run[@]}") wanted_test+=("${test[@]}") ;;
        *)
            echo "tools/deps.sh: unknown set '$set' (build, run, test or all)" >&2
            exit 2
            ;;
    esac
done

missing_of() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            echo "$p"
    done | sort -u
}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
updated=""

# Runs apt-get with the arguments given. DPkg::Lock::Timeout waits for dpkg's lock only;
# the package lists' lock (update) and the downloads' lock (install, while another
# program fetches packages) fail at once: a call that failed for a busy lock is tried
# again every 5 seconds until lock_wait has passed, and the wait is said once. apt-get's
# standard error is shown when the call is done.
apt_get() {
    local deadline=$((SECONDS + lock_wait)) said="" status err
    err=$(mktemp "${TMPDIR:-/tmp}/deps-apt.XXXXXX")
    while :; do
        status=0
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$lock_wait" \
            "$@" 2>"$err" || status=$?
        if ((status != 0)) && grep -q "Could not get lock" "$err" && ((SECONDS < deadline)); then
            [ -n "$said" ] ||
                echo "tools/deps.sh: waiting for apt's lock… (another program is using apt;" \
                    "up to $lock_wait s)"
            said=1
            sleep 5
            continue
        fi
        cat "$err" >&2
        rm -f "$err"
        return "$status"
    done
}

update_lists() {
    [ -z "$updated" ] || return 0
    updated=1
    # Stale lists still serve; the install says what it cannot find.
    apt_get update -qq || true
}

install() {
    local missing
    mapfile -t missing < <(missing_of "$@")
    ((${#missing[@]})) || return 0
    if [ -n "$dry_run" ]; then
        echo "would install: ${missing[*]}"
        return 0
    fi
    update_lists
    apt_get install -y --no-install-recommends "${missing[@]}"
}

# The dictionary the system's MeCab uses now, empty when there is none.
mecab_dictionary() {
    { update-alternatives --query "$mecab_choice" 2>/dev/null || true; } | sed -n 's/^Value: //p'
}

install "${wanted_first[@]}"
if ((${#wanted_test[@]})); then
    before=$(mecab_dictionary)
    install "${wanted_test[@]}"
    if [ -n "$before" ]; then
        if [ -n "$dry_run" ]; then
            echo "would keep the MeCab dictionary: $before"
        elif [ "$(mecab_dictionary)" != "$before" ]; then
            echo "tools/deps.sh: the MeCab dictionary stays $before"
            $sudo update-alternatives --set "$mecab_choice" "$before"
        fi
    fi
fi
