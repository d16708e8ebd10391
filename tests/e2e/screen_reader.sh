#!/usr/bin/env bash
# What a screen reader (Orca, over AT-SPI) can say: the main window and its dialogs on a
# desktop (fluxbox on Xvfb) with an accessibility bus of their own. No focusable control
# may be nameless; menus, toolbar buttons, the status bar's text, the document's text and
# the dialogs' controls carry the names a user sees beside them. As the keyboard focus
# moves (a dialog opening, Tab and Shift+Tab through it, back to the text when it closes,
# Ctrl+Tab between documents and windows) each control that gains it is announced with its
# role and that name.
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

# The focus announcements, listened to from before the program starts: one line
# "ROLE<tab>NAME" for each accessible that gains the focus.
focus_log=$work/focus.log
$tree murmo --focus-events "$focus_log" --seconds 120 &
extra_pids+=($!)
wait_until 10 test -e "$focus_log" || fail "could not listen to focus events"
marked=0

# mark: what is announced from now on is checked by the next `announced`.
mark() {
    marked=$(wc -l <"$focus_log")
}

# announced ROLE NAME WHAT: waits for the focus to settle, after the keys pressed since the
# mark (WHAT), on an accessible of role ROLE named NAME.
announced() {
    wait_until 10 focus_is "$1" "$2" && return
    echo "announced after $3:"
    tail -n "+$((marked + 1))" "$focus_log" | sed 's/^/    /'
    fail "$3 did not announce $1 [$2]"
}

focus_is() {
    (($(wc -l <"$focus_log") > marked)) && [[ $(tail -n 1 "$focus_log") == "$1"$'\t'"$2" ]]
}

# press KEY ROLE NAME: KEY moves the focus to ROLE NAME, and that is announced.
press() {
    mark
    xdotool key "$1"
    announced "$2" "$3" "$1"
}

sjis "吾輩は猫である。" >text.txt
start_editor text.txt
announced text text.txt "the window opening"
# With a listener on the bus, a menu opened by the first key press in the first seconds
# after the start closes again at once; a lone Shift is that first key.
xdotool key shift
sleep 0.5

$tree murmo --expect "ﾌｧｲﾙ(F)" "しゃべる(S)" "単語登録(W)" "開く" "保存" "ﾚﾃﾞｨ" \
    "ｽﾃｰﾀｽ ﾊﾞｰ" "ﾂｰﾙ ﾊﾞｰ" "text.txt" || fail "the main window"

mark
menu t c
dialog "設定"
announced "push button" OK "opening 設定"
$tree murmo --window "設定" --expect "スピード" "リピート ＯＮ" "リピート ＯＦＦ" OK "ｷｬﾝｾﾙ" ||
    fail "the speed dialog"
# The tab stops in the template's order, round and back.
press Tab "push button" "ｷｬﾝｾﾙ"
press Tab text "スピード"
press Tab "push button" OK
press shift+Tab text "スピード"
press shift+Tab "push button" "ｷｬﾝｾﾙ"
# The repeat buttons take the focus when clicked, and are radio buttons.
for button in "リピート ＯＮ" "リピート ＯＦＦ"; do
    where=$($tree murmo --window "設定" --where "$button") || fail "$where"
    mark
    xdotool mousemove $where click 1
    announced "radio button" "$button" "clicking $button"
done
press Escape text text.txt
wait_until 5 gone "設定" || fail "設定 stayed open"

mark
menu t w
dialog "単語登録"
announced "push button" "登 録" "opening 単語登録"
$tree murmo --window "単語登録" --expect "単語" "読み(半角カナ入力)" "登 録" "取り消し" ||
    fail "the word registration dialog"
for row in 1 2 3 4 5; do
    press Tab text "$row 行目 単語"
    press Tab text "$row 行目 読み"
done
press Tab "push button" "取り消し"
press shift+Tab text "5 行目 読み"
# Up and Down move between the rows; past the last row the records scroll under the
# focus, and the boxes are renamed for the records they now hold.
press Up text "4 行目 読み"
press Down text "5 行目 読み"
xdotool key Down
$tree murmo --window "単語登録" --expect "6 行目 読み" "2 行目 単語" ||
    fail "the rows of 単語登録 after scrolling"
press Escape text text.txt
wait_until 5 gone "単語登録" || fail "単語登録 stayed open"

# The dictionary editor opens on its search box, named by the static text beside it;
# Tab goes on to the table, named by the window, and then to the buttons.
mark
menu t d
dialog "辞書の編集 - .*"
announced text "検索" "opening 辞書の編集"
$tree murmo --window "辞書の編集 - .*" --expect "検索" "辞書の編集" "追加" "削除" "元に戻す" \
    "読みの候補" "試聴" "インポート..." "エクスポート..." "CP932" "保存" "閉じる" ||
    fail "the dictionary editor"
press Tab table "辞書の編集"
press Tab "push button" "追加"
press shift+Tab table "辞書の編集"
press shift+Tab text "検索"
press Escape text text.txt
wait_until 5 gone "辞書の編集 - .*" || fail "辞書の編集 stayed open"

mark
open_menu p
xdotool key r r Return
dialog "ページレイアウトの設定"
announced "push button" OK "opening ページレイアウトの設定"
$tree murmo --window "ページレイアウトの設定" --expect "ファイル名 ON" "ファイル名 OFF" \
    "日付と時刻 ON" "ページ OFF" OK "ｷｬﾝｾﾙ" || fail "the page layout dialog"
press Tab "push button" "ｷｬﾝｾﾙ"
press Escape text text.txt
wait_until 5 gone "ページレイアウトの設定" || fail "the page layout dialog stayed open"

# A second document: its text is announced by its window's title, and Ctrl+Tab between
# the two announces each.
mark
xdotool key ctrl+n
announced text "無題  1" "Ctrl+N"
press ctrl+Tab text text.txt
press ctrl+Tab text "無題  1"
press ctrl+Tab text text.txt
# A second window on text.txt: both are numbered, and the first is announced by its
# new title.
mark
menu w n
announced text "text.txt:2" "a second window on text.txt"
press ctrl+Tab text "text.txt:1"
