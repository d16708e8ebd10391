#!/usr/bin/env bash
# The three settings dialogs on a desktop (fluxbox on Xvfb), as a person uses them:
#   設定 (Alt+T C): a new speed, OK; the next speak command steps at that interval and the
#   dictionary file holds the speed;
#   単語登録 (Alt+T W): 漢字 / ｶﾝｼﾞ and 雪 / ﾕｷ pasted into the first rows, 登 録; the next
#   speak command reads them (雪 only through the dictionary, 漢字 is also built in), and
#   `murmo --reading` in the same folder gives the same reading; the dictionary is the
#   user's own, made by the editor in the data folder of the test's home;
#   ﾍﾟｰｼﾞﾚｲｱｳﾄの設定 (Alt+P R R): 日付と時刻 ON with the mouse, OK; after exit the profile
#   holds the three switches, and the next run shows them.
source "$(dirname "$0")/window_common.bash"
window_manager=1

sjis "「漢字」雪" > text.txt
dictionary=$HOME/.local/share/murmo/MURM.DIC
# Before registration: 雪 has no reading. A mode that only reads makes no dictionary.
"$murmo" --steps text.txt > steps1.txt
[[ ! -e $dictionary && ! -e MURM.DIC ]] || fail "--steps made a dictionary file"
grep -q IDW_KA steps1.txt || fail "漢字 is not read: $(cat steps1.txt)"
grep -q IDW_YU steps1.txt && fail "雪 is read before it is registered"

start_editor text.txt

# --- 設定: speed 150 ------------------------------------------------------------------
menu t c
dialog "設定"
shot speech-settings-opened
# The focus is on OK; Tab goes OK -> ｷｬﾝｾﾙ -> speed box.
xdotool key Tab Tab ctrl+a
xdotool type --delay 50 "150"
sleep 0.2
shot speech-settings-150
shot_dialog speech-settings-dialog
xdotool key Return  # Enter in the speed box is OK
wait_until 5 gone "設定" || fail "設定 stayed open"
speed=$(od -An -t d2 -j 30 -N 2 "$dictionary" | tr -d ' ')
[[ $speed == 150 ]] || fail "the file holds speed $speed, not 150"

menu t s
sleep "$(( ($(wc -l < steps1.txt) * 150 + 1500) / 1000 ))"
$analyse check out.raw --steps steps1.txt --interval 150 || fail "the first run is not 150 ms apart"
$analyse check out.raw --steps steps1.txt --interval 200 >/dev/null && fail "the run kept the old speed"

# --- 単語登録: 漢字 / ｶﾝｼﾞ, 雪 / ﾕｷ ----------------------------------------------------
menu t w
dialog "単語登録"
# The focus is on 登 録; Tab runs through word and reading of each row.
xdotool key Tab
paste "漢字"
xdotool key Tab
paste "ｶﾝｼﾞ"
xdotool key Tab
paste "雪"
xdotool key Tab
paste "ﾕｷ"
shot word-register-filled
shot_dialog word-register-dialog
xdotool key shift+Tab shift+Tab shift+Tab shift+Tab  # back to 登 録
xdotool key Return
wait_until 5 gone "単語登録" || fail "単語登録 stayed open"

"$murmo" --steps text.txt > steps2.txt
grep -q IDW_YU steps2.txt || fail "雪 is not read after registration: $(cat steps2.txt)"
reading=$("$murmo" --reading text.txt | iconv -f CP932 -t UTF-8)
[[ $reading == *ｶﾝｼﾞ*ﾕｷ* ]] || fail "murmo --reading gives $reading"

start_byte=$(recording_bytes)
menu t s
sleep "$(( ($(wc -l < steps2.txt) * 150 + 1500) / 1000 ))"
tail -c +"$((start_byte - start_byte % 2 + 1))" out.raw > second.raw
$analyse check second.raw --steps steps2.txt --interval 150 || fail "the second run is not ｶ ﾝ ｼﾞ ... ﾕ ｷ"

# --- ﾍﾟｰｼﾞﾚｲｱｳﾄの設定: 日付と時刻 ON ---------------------------------------------------
open_menu p
pick r
pick r
pick Return
dialog "ページレイアウトの設定"
shot page-layout-opened
# The dialog is 144 x 152 dialog units; 日付と時刻's ON button spans (23, 60)-(68, 76).
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove --window "$dialog" $((WIDTH * 45 / 144)) $((HEIGHT * 68 / 152)) click 1
sleep 0.3
shot page-layout-date-on
shot_dialog page-layout-dialog
xdotool key Return  # the focus stayed on OK: the buttons take none
wait_until 5 gone "ページレイアウトの設定" || fail "ページレイアウトの設定 stayed open"

exited() { ! kill -0 "$murmo_pid" 2>/dev/null; }
menu f x
wait_until 10 exited || fail "murmo did not exit"
murmo_pid=
profile=$XDG_CONFIG_HOME/murmo.ini
grep -q '^日付の印字=1' "$profile" || fail "the profile has no 日付の印字=1: $(cat "$profile")"
grep -q '^ファイル名の印字=0' "$profile" || fail "ファイル名の印字 is not 0"
grep -q '^ページ印字=1' "$profile" || fail "ページ印字 is not 1"

# The next run shows the same buttons down.
run_editor text.txt
open_menu p
pick r
pick r
pick Return
dialog "ページレイアウトの設定"
shot page-layout-next-run
xdotool key Escape
echo "ok"
