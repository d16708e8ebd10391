#!/usr/bin/env bash
# The command line of the real program: --version, the print switches (no window, the
# program ends by itself, failing when nothing was printed), a missing file (the program ends after its message, and the
# profile is still written), no argument (an untitled document in the caption), an
# unknown switch (the usage) and "--" before a file name that starts with "-".
source "$(dirname "$0")/window_common.bash"
MURMO=$murmo
"$MURMO" --version | grep -q '^murmo (ミュルモ) 1\.0\.0\.1$' || fail "--version"

start_xvfb
export SDL_AUDIODRIVER=dummy
printf 'print me\r\n' >"$work/p.txt"

# Print switch to a printer that does not exist: it ends by itself without a window and
# fails, with its message on standard error where there is no display to show it on.
status=0
env -u DISPLAY timeout 30 "$MURMO" /pt "$work/p.txt" murmo-no-such-queue >"$work/p.log" 2>&1 || status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "print switch without a printer: status $status"
grep -q '印刷を開始できませんでした。' "$work/p.log" || fail "no message: $(cat "$work/p.log")"
[ -z "$(xdotool search --onlyvisible --name 'Ver5.1' 2>/dev/null || true)" ] || fail "a window stayed"
grep -q '^PreviewPages=0' "$XDG_CONFIG_HOME/murmo.ini" || fail "profile not written after printing"
# A file that cannot be opened fails the same way.
status=0
env -u DISPLAY timeout 30 "$MURMO" /p "$work/absent.txt" >"$work/p2.log" 2>&1 || status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "print switch on a missing file: status $status"
grep -q 'absent.txt' "$work/p2.log" || fail "no message for the missing file"
# On a platform that shows nothing, with a display beside it or not, the print switches
# say it on standard error too: nothing waits on a box nobody can see.
for platform in offscreen minimal; do
    for args in "/pt $work/p.txt murmo-no-such-queue" "/p $work/absent.txt"; do
        status=0
        QT_QPA_PLATFORM=$platform timeout 20 "$MURMO" $args >"$work/o.log" 2>&1 || status=$?
        [ "$status" -eq 1 ] || fail "$platform $args: status $status"
        grep -q '^murmo: ' "$work/o.log" || fail "$platform $args: no message: $(cat "$work/o.log")"
    done
done
# A switch the program does not know is refused with the usage.
status=0
timeout 20 "$MURMO" -x.txt >"$work/u.log" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "unknown switch: status $status"
grep -q '^使い方:' "$work/u.log" || fail "unknown switch: no usage: $(cat "$work/u.log")"

# A missing file: its message, then the program ends; the settings are written anyway.
rm -f "$XDG_CONFIG_HOME/murmo.ini"
"$MURMO" "$work/missing.txt" >"$work/m.log" 2>&1 &
extra_pids+=($!)
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^MURMO$' | head -1) || fail "no message box"
xdotool windowfocus --sync "$box" 2>/dev/null || true
sleep 0.3
xdotool key Return
wait_until 20 bash -c "! kill -0 ${extra_pids[0]} 2>/dev/null" || fail "did not end after the message"
[ -f "$XDG_CONFIG_HOME/murmo.ini" ] || fail "no profile after a failed start"
grep -q '^Height=0' "$XDG_CONFIG_HOME/murmo.ini" || fail "view settings not saved after a failed start"

# No argument: one untitled document.
"$MURMO" >"$work/n.log" 2>&1 &
extra_pids+=($!)
wid=$(timeout 20 xdotool search --sync --onlyvisible --name 'Ver5.1' | head -1) || fail "no main window"
title=$(xdotool getwindowname "$wid")
[ "$title" = "ミュルモ Win95 Ver5.1 - 無題  1" ] || fail "caption is '$title'"
kill "${extra_pids[-1]}" 2>/dev/null || true
wait "${extra_pids[-1]}" 2>/dev/null || true

# "--" ends the switches: a file whose name starts with "-" opens. (A search that meets a
# window going away fails with an X error: it is tried again.)
printf 'dash\r\n' >"$work/-x.txt"
(cd "$work" && exec "$MURMO" -- -x.txt) >"$work/d.log" 2>&1 &
extra_pids+=($!)
wait_until 20 bash -c "xdotool search --onlyvisible --name 'Ver5\.1 - -x\.txt' 2>/dev/null | grep -q ." ||
    fail "-- -x.txt opened no window of it: $(cat "$work/d.log")"
echo PASS
