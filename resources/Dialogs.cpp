// Dialog templates, positions in dialog units.
#include <iterator>

#include "resources/DialogStyles.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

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

constexpr DialogTemplateDef kDialogs[] = {
    {IDD_ABOUTBOX, "ﾊﾞｰｼﾞｮﾝ情報", "ＭＳ Ｐゴシック", 20, 0, 0, 145, 65,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, kAboutItems,
     static_cast<int>(std::size(kAboutItems))},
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

const DialogTemplateDef* FindDialogTemplate(unsigned id) {
    for (const DialogTemplateDef& dialog : kDialogs)
        if (dialog.id == id) return &dialog;
    return nullptr;
}

const VersionInfoDef& VersionInfo() {
    return kVersionInfo;
}
