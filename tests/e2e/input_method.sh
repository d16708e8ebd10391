#!/usr/bin/env bash
# Japanese typed through a real input method: fcitx5 with Mozc under Xvfb and fluxbox,
# on a session bus of its own. Typing nihongo, Space, Return gives 日本語, saved in code
# page 932; Escape cancels a composition and leaves the file as it was; undo takes back one
# whole commit; a commit that would pass the byte limit is refused, and neither it nor the
# composition before it marks the document modified.
#
# The Mozc server ends at once when run as root, so the input method stack and the editor
# run as an unprivileged user (created when missing) with its own bus and a fresh HOME
# (an empty conversion history, so that 日本語 is the first candidate). Skips (77) only
# when the stack cannot be started at all.
source "$(dirname "$0")/window_common.bash"

skip() {
    echo "skipped: $*"
    exit 77
}

for tool in fcitx5 fcitx5-remote dbus-daemon dbus-send fluxbox; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
mozc_server=
for candidate in /usr/lib/mozc/mozc_server /usr/libexec/mozc/mozc_server; do
    [[ -x $candidate ]] && mozc_server=$candidate && break
done
[[ -n $mozc_server ]] || skip "the Mozc server is not installed"
qt_plugins=$(dirname "$(find /usr/lib -path '*qt6/plugins/platforminputcontexts/*fcitx5*' \
    -print -quit 2>/dev/null)")
[[ $qt_plugins != . ]] || skip "fcitx5's Qt 6 input context plugin is not installed"

# The user everything but the X server runs as.
user=murmo-e2e
as_user=()
if [[ $(id -u) -eq 0 ]]; then
    if ! id "$user" >/dev/null 2>&1; then
        useradd --system --no-create-home --shell /usr/sbin/nologin "$user" ||
            skip "cannot create the user $user"
    fi
    as_user=(setpriv "--reuid=$(id -u "$user")" "--regid=$(id -g "$user")" --clear-groups)
    chown "$user:" "$work"
    chown "$user:" "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
fi
# The binary where that user can run it (a build tree may lie in a private folder).
if [[ $(id -u) -eq 0 ]] && ! "${as_user[@]}" test -x "$murmo"; then
    mkdir "$work/bin"
    cp "$murmo" "$work/bin/murmo"
    chown -R "$user:" "$work/bin"
    murmo=$work/bin/murmo
fi

start_xvfb
window_manager=1
start_window_manager

# "${as_user[@]}" COMMAND... runs COMMAND as that user in this environment; each program
# execs the next, so $! of one started in the background is COMMAND's own pid.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
as_user+=(env HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR"
    DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" LANG=C.UTF-8)

# The session bus.
"${as_user[@]}" dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" \
    >"$work/dbus.log" 2>&1 &
extra_pids+=($!)
bus_names() {
    "${as_user[@]}" dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.ListNames 2>/dev/null
}
wait_until 10 bus_names >/dev/null || skip "the session bus did not start: $(cat "$work/dbus.log")"

# fcitx5 with keyboard-us and mozc, Mozc on when switched on.
mkdir -p "$XDG_CONFIG_HOME/fcitx5"
cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
EOF
[[ $(id -u) -eq 0 ]] && chown -R "$user:" "$XDG_CONFIG_HOME"

"${as_user[@]}" "$mozc_server" >"$work/mozc.log" 2>&1 &
mozc_pid=$!
extra_pids+=($mozc_pid)
# Listening before fcitx5 starts, so that fcitx5 does not start a server of its own.
wait_until 10 test -e "$XDG_CONFIG_HOME/mozc/.session.ipc" ||
    skip "the Mozc server did not start: $(tail -5 "$work/mozc.log")"
"${as_user[@]}" fcitx5 --disable=wayland,waylandim,notificationitem,kimpanel,clipboard \
    >"$work/fcitx5.log" 2>&1 &
fcitx_pid=$!
extra_pids+=($fcitx_pid)
fcitx_on_bus() { bus_names | grep -q '"org.fcitx.Fcitx5"'; }
wait_until 15 fcitx_on_bus ||
    skip "fcitx5 did not start: $(tail -5 "$work/fcitx5.log")"

remote() {
    "${as_user[@]}" fcitx5-remote "$@" 2>/dev/null
}
# state_is PATTERN: fcitx5-remote's state (1 a focused input context, 2 the method on).
state_is() {
    [[ $(remote) =~ ^$1$ ]]
}

# The editor, as the same user, talking to fcitx5.
doc="$work/doc.txt"
: >"$doc"
[[ $(id -u) -eq 0 ]] && chown "$user:" "$doc"
editor() {
    "${as_user[@]}" SDL_AUDIODRIVER=dummy QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx "$murmo" "$@" \
        >>"$work/murmo.log" 2>&1 &
    murmo_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "ミュルモ" | head -1) ||
        fail "no main window: $(cat "$work/murmo.log")"
    xdotool windowactivate --sync "$window"
    # A focused input context exists (1), then Mozc is switched on (2).
    wait_until 10 state_is "[12]" || fail "no input context for the editor (fcitx5-remote: $(remote))"
    remote -o
    wait_until 5 state_is 2 || fail "the input method did not switch on"
    [[ $(remote -n) == mozc ]] || fail "the input method is $(remote -n), not mozc"
}

ended() {
    ! kill -0 "$murmo_pid" 2>/dev/null
}

stop_editor() {
    kill "$murmo_pid"
    wait "$murmo_pid" 2>/dev/null || true
    murmo_pid=""
}

# save: Ctrl+S, and waits until the file has been written (its time changes).
save() {
    touch -d 2000-01-01 "$doc"
    xdotool key ctrl+s
    wait_until 10 written || fail "$1: the file was not saved"
}
written() {
    [[ $(stat -c %Y "$doc") != "$(date -d 2000-01-01 +%s)" ]]
}

# holds HEX: the file holds these bytes.
holds() {
    local actual
    actual=$(od -An -tx1 "$doc" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
    [[ $actual == "$1" ]] || fail "$2: the file holds '$actual', expected '$1'"
}

type_keys() {
    xdotool type --delay 60 "$1"
    sleep 0.4
}

nihongo=$(sjis 日本語 | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')

editor "$doc"

# Escape cancels a composition and leaves the text as it was.
type_keys nihongo
shot preedit
xdotool key Escape
sleep 0.3
save "after Escape"
holds "" "after Escape"

# nihongo, Space, Return gives 日本語.
type_keys nihongo
xdotool key space
sleep 0.3
xdotool key Return
sleep 0.3
save "after the commit"
holds "$nihongo" "nihongo Space Return"

# Undo takes back one whole commit: です goes, 日本語 stays.
type_keys desu
xdotool key Return
sleep 0.3
xdotool key ctrl+z
sleep 0.3
save "after undo"
holds "$nihongo" "undo after です"
stop_editor

# At the byte limit a commit is refused whole: the file keeps its bytes.
doc="$work/full.txt"
python3 -c "import sys; sys.stdout.write(('a' * 63 + '\r\n') * 16131 + 'a' * 60)" >"$doc"
[[ $(stat -c %s "$doc") == 1048575 ]] || fail "the full file is $(stat -c %s "$doc") bytes"
[[ $(id -u) -eq 0 ]] && chown "$user:" "$doc"
cp "$doc" "$work/full.orig"
editor "$doc"
xdotool key ctrl+End
type_keys nihongo
shot composing_at_limit
# The candidate window opens beside the caret at the second Space.
xdotool key space
sleep 0.3
xdotool key space
sleep 0.5
shot candidates
xdotool key Return
sleep 0.3
shot refused
# Nothing was changed: the editor ends without asking to save (File, Exit, the input
# method off).
remote -c
wait_until 5 state_is 1 || fail "the input method did not switch off"
xdotool key alt+f
sleep 0.3
xdotool key x
wait_until 10 ended || fail "at the limit: the editor asks to save after a refused commit"
murmo_pid=""
cmp -s "$doc" "$work/full.orig" || fail "at the limit: the commit entered the file"
echo PASS
