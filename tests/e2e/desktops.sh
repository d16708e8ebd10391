#!/usr/bin/env bash
# Today's desktops: the tour of the shell, the three dialogs and the print preview
# (DesktopTourTest: no text cut off, no controls overlapping, toolbar pictures for the
# screen's pixel ratio) natively on Wayland under a headless Weston, with the compositor's
# own screenshots, and on X11 at scale factors 1, 1.5 and 2; the clipboard shared with
# other programs on X11 (xclip). A headless Weston has no seat, and Wayland gives the
# clipboard only to a program that has the keyboard focus, so the clipboard with other
# Wayland programs is checked in wayland_clipboard.sh, with Weston in a window of an
# Xvfb, which gives it a keyboard. MURMO_DOCS_PICTURES=FOLDER keeps the pictures there.
set -euo pipefail
murmo=$(realpath "$1")
tests=$(dirname "$murmo")/tests
source "$(dirname "$0")/helpers.bash"
for tool in weston weston-screenshooter Xvfb xclip convert; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null ||
    { echo "skipped: qt6-wayland is not installed"; exit 77; }

work=$(mktemp -d)
pids=()
cleanup() {
    local status=$?
    set +e
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
cd "$work"

# A picture with something drawn in it: more than a handful of colours.
drawn() {
    local colours
    colours=$(convert "$1" -format %k info:)
    ((colours > 16)) || fail "$1 shows nothing ($colours colours)"
}

# tour NAME ENV...: runs the tour with the environment given, its pictures in shots/NAME.
tour() {
    local name=$1
    shift
    mkdir -p "shots/$name"
    env "$@" MURMO_SHOTS_DIR="$work/shots/$name" "$tests/test_app" \
        --gtest_filter='DesktopTourTest.ShellDialogsAndPreview' >"tour-$name.log" 2>&1 ||
        { cat "tour-$name.log"; fail "the tour failed: $name"; }
    grep -q '\[  PASSED  \] 1 test' "tour-$name.log" || { cat "tour-$name.log"; fail "no tour: $name"; }
    for picture in shell speech-settings-dialog word-register-dialog page-layout-dialog \
        print-preview; do
        [[ -s shots/$name/$picture.png ]] || fail "no picture of $picture: $name"
        drawn "shots/$name/$picture.png"
    done
    echo "$name: the tour passed, pictures of the shell, three dialogs and the preview"
}

# Wayland: a headless Weston that draws (pixman), with its screenshot tool allowed.
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --use-pixman --socket=murmo-wl --width=1280 \
    --height=800 --debug >weston.log 2>&1 &
pids+=($!)
wait_until 10 test -S "$XDG_RUNTIME_DIR/murmo-wl" || { cat weston.log; fail "weston did not start"; }
tour wayland QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=murmo-wl \
    MURMO_SCREENSHOOTER=weston-screenshooter
# Its pictures are the compositor's whole output, not Qt's own drawing of a window.
[[ $(identify -format %w shots/wayland/speech-settings-dialog.png) == 1280 ]] ||
    fail "the Wayland pictures are not the compositor's"

# X11 at three scales.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>display 2>/dev/null &
pids+=($!)
wait_until 10 test -s display || fail "Xvfb did not start"
x11=(QT_QPA_PLATFORM=xcb DISPLAY=":$(head -1 display)")
for scale in 1 1.5 2; do
    tour "x11-scale-$scale" "${x11[@]}" QT_SCALE_FACTOR=$scale
done
[[ $(identify -format %w shots/x11-scale-2/shell.png) == 1800 ]] ||
    fail "the shell at scale 2 is not drawn at twice its size"

# The clipboard with another program.
env "${x11[@]}" MURMO_COPY_COMMAND="xclip -selection clipboard -i" \
    MURMO_PASTE_COMMAND="xclip -selection clipboard -o" "$tests/test_app" \
    --gtest_filter='DesktopTourTest.ClipboardWithOtherPrograms' >clipboard.log 2>&1 ||
    { cat clipboard.log; fail "the clipboard with xclip"; }
grep -q '\[  PASSED  \] 1 test' clipboard.log || { cat clipboard.log; fail "no clipboard test"; }
echo "x11: copy and paste with xclip"

if [[ -n ${MURMO_DOCS_PICTURES:-} ]]; then
    for dir in shots/*; do
        for picture in "$dir"/*.png; do
            cp "$picture" "$MURMO_DOCS_PICTURES/desktop-${dir#shots/}-$(basename "$picture")"
        done
    done
fi
