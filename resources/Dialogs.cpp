// Dialog templates, positions in dialog units.
#include <iterator>

#include "resources/DialogStyles.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

// The push button ids of OK and Cancel (the message-box results IDOK and IDCANCEL).
constexpr unsigned kIdOk = 1, kIdCancel = 2;

// About box.
constexpr DialogItemDef kAboutItems[] = {
    {"STATIC", "128", IDC_STATIC, 7, 12, 20, 20, WS_CHILD | WS_VISIBLE | SS_ICON, 0},
    {"STATIC", "ミュルモ Win95 Version 5.1", IDC_STATIC, 26, 10, 99, 8,
     WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX, 0},
    {"STATIC", "", IDC_STATIC, 5, 3, 136, 45, WS_CHILD | WS_VISIBLE | SS_LEFT,
     WS_EX_STATICEDGE | WS_EX_CLIENTEDGE},
    {"BUTTON", "OK", 1, 47, 51, 52, 12,
     WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, WS_EX_CLIENTEDGE},
};

// Base of nearly every item below. The dummy button of word registration spells out WS_CHILD alone
// instead, which keeps it hidden although it is that dialog's default button.
constexpr unsigned kChild = WS_CHILD | WS_VISIBLE;
// Checking an automatic radio button clears the others of its group, and a group starts at an item
// with WS_GROUP. That bit is left out here and added only to the ON buttons; if it were part of
// this constant, each OFF button would start a group of its own and both could be on together.
// BS_PUSHLIKE lies outside BS_TYPEMASK, so the masked type is still BS_AUTORADIOBUTTON.
constexpr unsigned kPushLikeRadio = kChild | BS_AUTORADIOBUTTON | BS_PUSHLIKE;
// Without automatic scrolling an edit control accepts only as much text as fits its width, so the
// box widths in the template also limit what can be typed. The rows are 13 units apart: row n has
// its top at 20 + 13 * n, which puts row 4 at 72.
constexpr unsigned kWordBox = kChild | WS_BORDER | WS_TABSTOP | ES_LEFT;  // no ES_AUTOHSCROLL
// Has no WS_TABSTOP, so the Tab key passes over the number boxes, and ES_READONLY keeps the user
// from typing in them. A number box starts at 7 and is 21 wide, so it ends at 28, where the word
// box of its row begins.
constexpr unsigned kRowNumber = kChild | WS_BORDER | ES_LEFT | ES_READONLY;
// DS_SETFONT makes the font name and point size of a template count. Dialog units are derived from
// that font, so changing either one rescales the whole dialog, not just its text. WS_VISIBLE is
// absent, so the style by itself does not show the window.
constexpr unsigned kModalDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// Speed and repeat.
constexpr DialogItemDef kSpeechSettingItems[] = {
    {"BUTTON", "OK", kIdOk, 17, 95, 42, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {"BUTTON", "ｷｬﾝｾﾙ", kIdCancel, 62, 95, 42, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"STATIC", "スピード", IDC_STATIC, 15, 20, 32, 8, kChild | SS_LEFT, 0},
    {"EDIT", "", IDC_SPEED, 51, 18, 26, 12,
     kChild | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, 0},
    {"msctls_updown32", "", IDC_SPEED_SPIN, 77, 18, 8, 12, kChild | UDS_ARROWKEYS, 0},
    {"BUTTON", "リピート", IDC_STATIC, 9, 50, 105, 36, kChild | BS_GROUPBOX, 0},
    {"BUTTON", "ＯＮ", IDC_REPEAT_ON, 21, 64, 39, 15, kPushLikeRadio | WS_GROUP, 0},
    {"BUTTON", "ＯＦＦ", IDC_REPEAT_OFF, 65, 64, 39, 15, kPushLikeRadio, 0},
    {"BUTTON", "しゃべる速度", IDC_STATIC, 9, 2, 105, 44, kChild | BS_GROUPBOX, 0},
    {"STATIC", "128", IDC_STATIC, 89, 15, 18, 20, kChild | SS_ICON, 0},
};

// Word registration: five rows of word and reading over the dictionary's records.
constexpr DialogItemDef kWordRegisterItems[] = {
    {"BUTTON", "dummy", IDC_WORD_DUMMY, 0, 0, 7, 8, WS_CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {"BUTTON", "登 録", kIdOk, 39, 92, 55, 16, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"EDIT", "", IDC_WORD_ROW_WORD[0], 28, 20, 38, 12, kWordBox, 0},
    {"EDIT", "", IDC_WORD_ROW_READING[0], 66, 20, 86, 12, kWordBox, 0},
    {"EDIT", "", IDC_WORD_ROW_WORD[1], 28, 33, 38, 12, kWordBox, 0},
    {"EDIT", "", IDC_WORD_ROW_READING[1], 66, 33, 86, 12, kWordBox, 0},
    {"EDIT", "", IDC_WORD_ROW_WORD[2], 28, 46, 38, 12, kWordBox, 0},
    {"EDIT", "", IDC_WORD_ROW_READING[2], 66, 46, 86, 12, kWordBox, 0},
    {"EDIT", "", IDC_WORD_ROW_WORD[3], 28, 59, 38, 12, kWordBox, 0},
    {"EDIT", "", IDC_WORD_ROW_READING[3], 66, 59, 86, 12, kWordBox, 0},
    {"EDIT", "", IDC_WORD_ROW_WORD[4], 28, 72, 38, 12, kWordBox, 0},
    {"EDIT", "", IDC_WORD_ROW_READING[4], 66, 72, 86, 12, kWordBox, 0},
    {"BUTTON", "取り消し", kIdCancel, 96, 92, 55, 16, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"EDIT", "", IDC_WORD_ROW_NUMBER[0], 7, 20, 21, 12, kRowNumber, 0},
    {"EDIT", "", IDC_WORD_ROW_NUMBER[1], 7, 33, 21, 12, kRowNumber, 0},
    {"EDIT", "", IDC_WORD_ROW_NUMBER[2], 7, 46, 21, 12, kRowNumber, 0},
    {"EDIT", "", IDC_WORD_ROW_NUMBER[3], 7, 59, 21, 12, kRowNumber, 0},
    {"EDIT", "", IDC_WORD_ROW_NUMBER[4], 7, 72, 21, 12, kRowNumber, 0},
    {"SCROLLBAR", "", IDC_WORD_SCROLL, 153, 20, 10, 64, kChild | SBS_VERT, 0},
    {"STATIC", "単語", IDC_STATIC, 28, 10, 21, 8, kChild | SS_LEFT, 0},
    {"STATIC", "読み(半角カナ入力)", IDC_STATIC, 66, 10, 77, 8, kChild | SS_LEFT, 0},
    {"STATIC", "No", IDC_STATIC, 11, 9, 14, 8, kChild | SS_LEFT, 0},
    {"STATIC", "128", IDC_STATIC, 8, 90, 18, 20, kChild | SS_ICON, 0},
};

// Page layout: three ON/OFF pairs. The group boxes do not start groups, so each radio
// group runs from its ON button to the next ON button.
constexpr DialogItemDef kPageLayoutItems[] = {
    {"BUTTON", "OK", kIdOk, 21, 136, 50, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON,
     WS_EX_STATICEDGE},
    {"BUTTON", "ｷｬﾝｾﾙ", kIdCancel, 73, 136, 50, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON,
     WS_EX_STATICEDGE},
    {"BUTTON", "ファイル名", IDC_STATIC, 9, 6, 123, 34, kChild | BS_GROUPBOX, 0},
    {"BUTTON", "ON", IDC_FILENAME_ON, 23, 18, 45, 16, kPushLikeRadio | WS_GROUP,
     WS_EX_DLGMODALFRAME},
    {"BUTTON", "OFF", IDC_FILENAME_OFF, 73, 18, 45, 16, kPushLikeRadio, WS_EX_DLGMODALFRAME},
    {"BUTTON", "日付と時刻", IDC_STATIC, 9, 48, 123, 34, kChild | BS_GROUPBOX, 0},
    {"BUTTON", "ON", IDC_DATE_ON, 23, 60, 45, 16, kPushLikeRadio | WS_GROUP, WS_EX_DLGMODALFRAME},
    {"BUTTON", "OFF", IDC_DATE_OFF, 73, 60, 45, 16, kPushLikeRadio, WS_EX_DLGMODALFRAME},
    {"BUTTON", "ページ", IDC_STATIC, 9, 91, 123, 34, kChild | BS_GROUPBOX, 0},
    {"BUTTON", "ON", IDC_PAGE_ON, 23, 103, 45, 16, kPushLikeRadio | WS_GROUP, WS_EX_DLGMODALFRAME},
    {"BUTTON", "OFF", IDC_PAGE_OFF, 73, 103, 45, 16, kPushLikeRadio, WS_EX_DLGMODALFRAME},
};

// Unknown words: the list of the document's words read as silence, filled by the dialog.
constexpr DialogItemDef kUnknownWordsItems[] = {
    {"STATIC", "", IDC_UNKNOWN_SUMMARY, 7, 6, 226, 10, kChild | SS_LEFT | SS_NOPREFIX, 0},
    {"STATIC", "", IDC_UNKNOWN_LIST, 7, 18, 226, 150, kChild | SS_LEFT, 0},
    {"BUTTON", "登録", kIdOk, 124, 174, 52, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"BUTTON", "閉じる", kIdCancel, 181, 174, 52, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
};

// The dictionary editor: the search box, the table of the 1024 records (filled by the
// dialog), the line that tells what the last edit did, the buttons that edit and hear a
// row, and those that move CSV files (exported in code page 932 when checked, else UTF-8).
constexpr DialogItemDef kDictionaryEditorItems[] = {
    {"STATIC", "検索", IDC_STATIC, 7, 8, 20, 8, kChild | SS_LEFT, 0},
    {"EDIT", "", IDC_DICT_SEARCH, 30, 6, 150, 12,
     kChild | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, 0},
    {"STATIC", "", IDC_DICT_LIST, 7, 22, 246, 170, kChild | SS_LEFT, 0},
    {"STATIC", "", IDC_DICT_STATUS, 7, 195, 246, 10, kChild | SS_LEFT | SS_NOPREFIX, 0},
    {"BUTTON", "追加", IDC_DICT_ADD, 7, 210, 40, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"BUTTON", "削除", IDC_DICT_DELETE, 50, 210, 40, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"BUTTON", "元に戻す", IDC_DICT_UNDO, 93, 210, 40, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"BUTTON", "読みの候補", IDC_DICT_SUGGEST, 136, 210, 44, 14,
     kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"BUTTON", "試聴", IDC_DICT_AUDITION, 183, 210, 34, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"BUTTON", "インポート...", IDC_DICT_IMPORT, 7, 228, 56, 14,
     kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"BUTTON", "エクスポート...", IDC_DICT_EXPORT, 66, 228, 62, 14,
     kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"BUTTON", "CP932", IDC_DICT_EXPORT_CP932, 132, 230, 44, 10,
     kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    {"BUTTON", "保存", kIdOk, 183, 228, 34, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"BUTTON", "閉じる", kIdCancel, 219, 228, 34, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
};

// Each entry lists its fields in the order of DialogTemplateDef: id, caption, font, point size,
// position, size, style, items and count. The count comes from std::size on the array itself, so
// adding an item to a template needs no change here. The item pointers refer to the constant
// arrays above, which live as long as the program. A new dialog can be found only once it has an
// entry in this table.
constexpr DialogTemplateDef kDialogs[] = {
    {IDD_ABOUTBOX, "ﾊﾞｰｼﾞｮﾝ情報", "ＭＳ Ｐゴシック", 20, 0, 0, 145, 65, kModalDialog, kAboutItems,
     static_cast<int>(std::size(kAboutItems))},
    {IDD_SPEECH_SETTING, "設定", "ＭＳ ゴシック", 11, 0, 0, 123, 113, kModalDialog,
     kSpeechSettingItems, static_cast<int>(std::size(kSpeechSettingItems))},
    {IDD_WORD_REGISTER, "単語登録", "ＭＳ ゴシック", 12, 0, 0, 170, 114, kModalDialog,
     kWordRegisterItems, static_cast<int>(std::size(kWordRegisterItems))},
    {IDD_PAGE_LAYOUT, "ページレイアウトの設定", "ＭＳ Ｐゴシック", 14, 0, 0, 144, 152, kModalDialog,
     kPageLayoutItems, static_cast<int>(std::size(kPageLayoutItems))},
    {IDD_UNKNOWN_WORDS, "未登録語の一覧", "ＭＳ ゴシック", 12, 0, 0, 240, 195, kModalDialog,
     kUnknownWordsItems, static_cast<int>(std::size(kUnknownWordsItems))},
    {IDD_DICTIONARY_EDITOR, "辞書の編集", "ＭＳ ゴシック", 12, 0, 0, 260, 248, kModalDialog,
     kDictionaryEditorItems, static_cast<int>(std::size(kDictionaryEditorItems))},
};

constexpr VersionInfoDef kVersionInfo = {
    "1.0.0.1",
    {
        {"CompanyName", ""},
        {"FileDescription", "MURMO MFC ｱﾌﾟﾘｹｰｼｮﾝ"},
        {"FileVersion", "1, 0, 0, 1"},
        {"InternalName", "MURMO"},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "MURMO.EXE"},
        {"ProductName", "MURMO ｱﾌﾟﾘｹｰｼｮﾝ"},
        {"ProductVersion", "1, 0, 0, 1"},
        {nullptr, nullptr},
    },
    "1.0.0.1",
    0x0411,
    0x04B0,
};

}  // namespace

// Searches the table from the start and returns the first match, so a second entry with the same
// id would never be found. The result points into constant static data: the caller must not free
// it and may keep it. Id 133, for example, passes over 100 and 130 and stops at the third entry.
const DialogTemplateDef* FindDialogTemplate(unsigned id) {
    // Iterates by reference because the address of the entry is returned; a copy made by the loop
    // would be gone after the return.
    for (const DialogTemplateDef& dialog : kDialogs)
        if (dialog.id == id) return &dialog;
    // An id without a template, such as the menu id 128, ends here, so callers have to check for
    // null.
    return nullptr;
}

// Returns a reference to the one constant block, so there is no failure case to handle and nothing
// to release.
const VersionInfoDef& VersionInfo() {
    return kVersionInfo;
}
