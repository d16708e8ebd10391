#!/usr/bin/env bash
# The clipboard shared with other Wayland programs (wl-copy and wl-paste), the real program
# running natively on Wayland. Wayland hands the clipboard only to a program that has the
# keyboard focus, and a headless Weston has no keyboard; so Weston runs here as a window
# of a private Xvfb (its x11 backend), whose keyboard it passes on to the focused Wayland
# window: keys that xdotool presses in Weston's window reach the editor.
# Copy: a file in code page 932, Ctrl+A and Ctrl+C; wl-paste then gives its text in UTF-8.
# Paste: text that wl-copy put on the clipboard, Ctrl+A, Ctrl+V and Ctrl+S; the file then
# holds that text in code page 932.
# Weston 10 has no clipboard protocol for programs without a window, so wl-copy and
# wl-paste each show a small surface of their own to get the focus for a moment; the
# editor loses the keyboard and gets it back when they are done. Its own Wayland traffic
# (WAYLAND_DEBUG) tells when it has the keyboard and when a new clipboard was offered.
source "$(dirname "$0")/window_common.bash"
for tool in weston wl-copy wl-paste iconv; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
compgen -G "/usr/lib/*/libweston-*/x11-backend.so" >/dev/null ||
    { echo "skipped: weston's x11 backend is not installed"; exit 77; }
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null ||
    { echo "skipped: qt6-wayland is not installed"; exit 77; }

log=$work/murmo.log
# count PATTERN: lines of the editor's Wayland traffic that match PATTERN.
count() {
    grep -a -c -E "$1" "$log" || true
}
keyboard_enters() {
    count 'wl_keyboard@[0-9]+\.enter\('
}
offers() {
    count 'wl_data_device@[0-9]+\.selection\('
}
# has_keyboard AFTER: the editor got the keyboard more than AFTER times and has it now.
has_keyboard() {
    (($(keyboard_enters) > $1)) &&
        [[ $(grep -a -o -E 'wl_keyboard@[0-9]+\.(enter|leave)' "$log" | tail -1) == *enter ]]
}
failed() {
    tail -40 "$log"
    shot wayland-clipboard-failed
    fail "$@"
}

start_xvfb
weston --backend=x11-backend.so --use-pixman --socket=murmo-wl --width=1280 --height=960 \
    >"$work/weston.log" 2>&1 &
extra_pids+=($!)
export WAYLAND_DISPLAY=murmo-wl
wait_until 10 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ||
    { cat "$work/weston.log"; fail "weston did not start"; }
weston_window=$(timeout 10 xdotool search --sync --class 'Weston Compositor' | head -1) ||
    fail "no window of weston's"
# Weston's window takes the X keyboard before the editor starts: each change of the X
# focus leaves and enters the Wayland window once more.
xdotool windowfocus --sync "$weston_window"

doc=$work/doc.txt
text=$'吾輩は猫である。\n名前は～まだ無い①ｶﾀｶﾅ\n'
sjis "${text//$'\n'/$'\r\n'}" >"$doc"
QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client SDL_AUDIODRIVER=dummy "$murmo" "$doc" \
    >"$log" 2>&1 &
murmo_pid=$!
wait_until 20 grep -a -q 'set_title("ミュルモ Win95 Ver5.1 - doc.txt")' "$log" ||
    failed "no main window on Wayland"
wait_until 10 has_keyboard 0 || failed "the editor did not get the keyboard"
sleep 0.5

# The editor's text to wl-paste, in UTF-8 with the line ends of Linux.
printf '%s' "$text" >"$work/copied"
enters=$(keyboard_enters)
xdotool key ctrl+a ctrl+c
# pasted TYPE: wl-paste gives the text copied, asking for the type TYPE.
pasted() {
    wl-paste -n -t "$1" >"$work/pasted" 2>/dev/null && cmp -s "$work/pasted" "$work/copied"
}
for type in 'text/plain;charset=utf-8' text/plain; do
    wait_until 5 pasted "$type" ||
        failed "wl-paste -t $type gave$(od -An -tx1 <"$work/pasted"), expected" \
            "$(od -An -tx1 <"$work/copied")"
done
echo "copy: wl-paste gives the text in UTF-8"

# From wl-copy into the document, saved in code page 932.
wait_until 10 has_keyboard "$enters" || failed "the editor did not get the keyboard back"
enters=$(keyboard_enters)
before=$(offers)
new_text=$'名前はまだ無い。\nどこで生れたか～とんと見当がつかぬ②ﾆｬｰ'
printf '%s' "$new_text" | wl-copy --foreground &
extra_pids+=($!)
offered() {
    (($(offers) > before)) && has_keyboard "$enters"
}
wait_until 10 offered || failed "the editor was not offered wl-copy's text"
sleep 0.3
xdotool key ctrl+a ctrl+v
sleep 0.3
xdotool key ctrl+s
expected=$(sjis "${new_text//$'\n'/$'\r\n'}" | od -An -tx1)
saved() {
    [[ $(od -An -tx1 <"$doc") == "$expected" ]]
}
wait_until 10 saved || failed "the file holds$(od -An -tx1 <"$doc"), expected$expected"
echo "paste: wl-copy's text saved in code page 932"
