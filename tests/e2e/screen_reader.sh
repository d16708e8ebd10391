#!/usr/bin/env bash
# What a screen reader (Orca, over AT-SPI) can say: the main window and the three settings
# dialogs on a desktop (fluxbox on Xvfb) with an accessibility bus of their own. No
# focusable control may be nameless; menus, toolbar buttons, the status bar's text, the
# document's text and the dialogs' controls carry the names a user sees beside them.
if [[ -z ${MURMO_A11Y_SESSION:-} ]]; then
    command -v dbus-run-session >/dev/null || { echo "skipped: dbus is not installed"; exit 77; }
    MURMO_A11Y_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/window_common.bash"
window_manager=1
launcher=/usr/libexec/at-spi-bus-launcher
[[ -x $launcher ]] || { echo "skipped: at-spi2-core is not installed"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    { echo "skipped: python3-pyatspi is not installed"; exit 77; }
tree="/usr/bin/python3 $here/accessible_tree.py"

"$launcher" --launch-immediately >"$work/at-spi.log" 2>&1 &
extra_pids+=($!)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
sjis "吾輩は猫である。" >text.txt
start_editor text.txt

$tree murmo --expect "ﾌｧｲﾙ(F)" "しゃべる(S)" "単語登録(W)" "開く" "保存" "ﾚﾃﾞｨ" \
    "ｽﾃｰﾀｽ ﾊﾞｰ" "ﾂｰﾙ ﾊﾞｰ" "text.txt" || fail "the main window"

menu t c
dialog "設定"
$tree murmo --window "設定" --expect "スピード" "リピート ＯＮ" "リピート ＯＦＦ" OK "ｷｬﾝｾﾙ" ||
    fail "the speed dialog"
xdotool key Escape
wait_until 5 gone "設定" || fail "設定 stayed open"

menu t w
dialog "単語登録"
$tree murmo --window "単語登録" --expect "単語" "読み(半角カナ入力)" "登 録" "取り消し" ||
    fail "the word registration dialog"
xdotool key Escape
wait_until 5 gone "単語登録" || fail "単語登録 stayed open"

open_menu p
xdotool key r r Return
dialog "ページレイアウトの設定"
$tree murmo --window "ページレイアウトの設定" --expect "ファイル名 ON" "ファイル名 OFF" \
    "日付と時刻 ON" "ページ OFF" OK "ｷｬﾝｾﾙ" || fail "the page layout dialog"
xdotool key Escape
wait_until 5 gone "ページレイアウトの設定" || fail "the page layout dialog stayed open"
