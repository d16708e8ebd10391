#!/usr/bin/env bash
# An Aozora Bunko text in the window with 「漢字を自動で読む」 on (ミュルモ(&T) >
# 漢字を自動で読む(&J)): each ruby is heard once, as its kana in place of its base, and
# the editor's note ［＃…］ is silent; what sounds is what `murmo --auto-kanji --steps`
# says, one sample per 200 ms step.
source "$(dirname "$0")/window_common.bash"

sjis "親譲《おやゆず》りの無鉄砲《むてっぽう》で小供《こども》の時から損ばかりしている。［＃「小供」はママ］" >text.txt
"$murmo" --auto-kanji --steps text.txt >steps.txt
# The rubies, each once, in place of their bases.
expected="IDW_O IDW_YA IDW_YU IDW_ZU IDW_RI IDW_NO IDW_MU IDW_TE - IDW_PO IDW_U IDW_DE IDW_KO IDW_DO IDW_MO IDW_NO"
[[ $(head -16 steps.txt | tr '\n' ' ') == "$expected " ]] ||
    fail "the rubies are not read once in place of their bases: $(tr '\n' ' ' <steps.txt)"
# After the sentence's last word nothing sounds: the note is silent.
tail -n +"$(grep -n '^IDW_RU$' steps.txt | tail -1 | cut -d: -f1)" steps.txt | sed 1d |
    grep -v -e '^-$' -e '^IDW_S$' && fail "the editor's note is read: $(tr '\n' ' ' <steps.txt)"

start_editor text.txt
menu t j
sleep 0.3
menu t s
sleep "$(( ($(wc -l <steps.txt) * 200 + 1500) / 1000 ))"
shot spoken
$analyse check out.raw --steps steps.txt --interval 200 || fail "the window did not read the ruby once"
