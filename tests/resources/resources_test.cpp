#include "resources/Resources.h"

#include <gmock/gmock.h>

#include <QKeySequence>
#include <QSet>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "resources/DialogStyles.h"
#include "resources/ResourceIds.h"

namespace {

// The command ids keep the numbers of the resources they come from.
static_assert(ID_SPEAK == 32771 && ID_SPEAK_STOP == 32772 && ID_FONT_SETTING == 32776 &&
              ID_SPEECH_SETTING == 32778 && ID_WORD_REGISTER == 32780 && ID_WORD_WRAP == 32789 &&
              ID_PRINTER_FONT == 32791 && ID_PAGE_LAYOUT == 32792);
static_assert(ID_FILE_NEW == 57600 && ID_FILE_MRU_FILE1 == 57616 && ID_APP_ABOUT == 57664 &&
              ID_VIEW_TOOLBAR == 59392);

// The commands by name, so that the tables below read as the resources do.
#define NAMED(id) \
    { id, #id }
const std::map<unsigned, std::string> kCommandNames = {
    NAMED(ID_APP_ABOUT),
    NAMED(ID_APP_EXIT),
    NAMED(ID_AUTO_KANJI),
    NAMED(ID_DICTIONARY_EDITOR),
    NAMED(ID_EDIT_COPY),
    NAMED(ID_EDIT_CUT),
    NAMED(ID_EDIT_FIND),
    NAMED(ID_EDIT_FIND_NEXT),
    NAMED(ID_EDIT_FIND_PREVIOUS),
    NAMED(ID_EDIT_PASTE),
    NAMED(ID_EDIT_REDO),
    NAMED(ID_EDIT_REPLACE),
    NAMED(ID_EDIT_SELECT_ALL),
    NAMED(ID_EDIT_UNDO),
    NAMED(ID_FILE_CLOSE),
    NAMED(ID_FILE_EXPORT_WAV),
    NAMED(ID_FILE_MRU_FILE1),
    NAMED(ID_FILE_MRU_FILE2),
    NAMED(ID_FILE_MRU_FILE3),
    NAMED(ID_FILE_MRU_FILE4),
    NAMED(ID_FILE_NEW),
    NAMED(ID_FILE_OPEN),
    NAMED(ID_FILE_PRINT),
    NAMED(ID_FILE_PRINT_PREVIEW),
    NAMED(ID_FILE_PRINT_SETUP),
    NAMED(ID_FILE_SAVE),
    NAMED(ID_FILE_SAVE_AS),
    NAMED(ID_FONT_SETTING),
    NAMED(ID_HELP),
    NAMED(ID_INDICATOR_CAPS),
    NAMED(ID_INDICATOR_KANA),
    NAMED(ID_INDICATOR_NUM),
    NAMED(ID_INDICATOR_SCRL),
    NAMED(ID_NEXT_PANE),
    NAMED(ID_PAGE_LAYOUT),
    NAMED(ID_PREV_PANE),
    NAMED(ID_PRINTER_FONT),
    NAMED(ID_PRONOUNCE),
    NAMED(ID_SPEAK_RESUME),
    NAMED(ID_NEXT_SENTENCE),
    NAMED(ID_PREV_SENTENCE),
    NAMED(ID_NEXT_PARAGRAPH),
    NAMED(ID_PREV_PARAGRAPH),
    NAMED(ID_SPEAK),
    NAMED(ID_SPEAK_CONTINUE),
    NAMED(ID_SPEAK_FROM_CARET),
    NAMED(ID_SPEAK_SELECTION),
    NAMED(ID_SPEAK_STOP),
    NAMED(ID_SPEECH_SETTING),
    NAMED(ID_UNKNOWN_WORDS),
    NAMED(ID_VIEW_STATUS_BAR),
    NAMED(ID_VIEW_TOOLBAR),
    NAMED(ID_WINDOW_ARRANGE),
    NAMED(ID_WINDOW_CASCADE),
    NAMED(ID_WINDOW_NEW),
    NAMED(ID_WINDOW_TILE_HORZ),
    NAMED(ID_WINDOW_TILE_VERT),
    NAMED(ID_WORD_REGISTER),
    NAMED(ID_WORD_WRAP),
};
#undef NAMED

std::string CommandName(unsigned id) {
    const auto it = kCommandNames.find(id);
    return it != kCommandNames.end() ? it->second : std::to_string(id);
}

// A menu written out one line per item: "[popup]", "item<TAB-text> ID_NAME", "-", with
// " (grayed)" for the greyed placeholder.
std::vector<std::string> Describe(const MenuDef& menu) {
    std::vector<std::string> lines;
    for (int i = 0; i < menu.count; ++i) {
        const MenuItemDef& item = menu.items[i];
        if (item.level == 0)
            lines.push_back(std::string("[") + item.text + "]");
        else if (!item.text)
            lines.push_back("-");
        else
            lines.push_back(std::string(item.text) + " " + CommandName(item.id) +
                            (item.flags & MENU_GRAYED ? " (grayed)" : ""));
    }
    return lines;
}

TEST(MenuResource, MainFrameMenuHoldsFileViewAndHelp) {
    const MenuDef* menu = FindMenu(128);
    ASSERT_NE(menu, nullptr);
    EXPECT_THAT(
        Describe(*menu),
        testing::ElementsAre(
            "[ﾌｧｲﾙ(&F)]", "新規作成(&N)\tCtrl+N ID_FILE_NEW", "開く(&O)...\tCtrl+O ID_FILE_OPEN",
            "-", "ﾌﾟﾘﾝﾀの設定(&R)... ID_FILE_PRINT_SETUP", "-",
            "最新のﾌｧｲﾙ ID_FILE_MRU_FILE1 (grayed)", "-", "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X) ID_APP_EXIT",
            "[表示(&V)]", "ﾂｰﾙ ﾊﾞｰ(&T) ID_VIEW_TOOLBAR", "ｽﾃｰﾀｽ ﾊﾞｰ(&S) ID_VIEW_STATUS_BAR",
            "[ﾍﾙﾌﾟ(&H)]", "ﾊﾞｰｼﾞｮﾝ情報(MURMO)(&A)... ID_APP_ABOUT"));
}

TEST(MenuResource, DocumentMenuHoldsEveryDocumentCommand) {
    const MenuDef* menu = FindMenu(129);
    ASSERT_NE(menu, nullptr);
    EXPECT_THAT(
        Describe(*menu),
        testing::ElementsAre(
            "[ﾌｧｲﾙ(&F)]", "新規作成(&N)\tCtrl+N ID_FILE_NEW", "開く(&O)...\tCtrl+O ID_FILE_OPEN",
            "閉じる(&C) ID_FILE_CLOSE", "上書き保存(&S)\tCtrl+S ID_FILE_SAVE",
            "名前を付けて保存(&A)... ID_FILE_SAVE_AS",
            "音声ファイルに書き出す(&W)... ID_FILE_EXPORT_WAV", "-",
            "最新のﾌｧｲﾙ ID_FILE_MRU_FILE1 (grayed)", "-", "終了(&X) ID_APP_EXIT", "[印刷(&P)]",
            "印刷(&P)...\tCtrl+P ID_FILE_PRINT", "印刷ﾌﾟﾚﾋﾞｭｰ(&V) ID_FILE_PRINT_PREVIEW",
            "ﾌﾟﾘﾝﾀの設定(&R)... ID_FILE_PRINT_SETUP", "ﾍﾟｰｼﾞﾚｲｱｳﾄの設定(&R) ID_PAGE_LAYOUT",
            "ﾌﾟﾘﾝﾀ用ﾌｫﾝﾄの設定(&F) ID_PRINTER_FONT", "[編集(&E)]",
            "元に戻す(&U)\tCtrl+Z ID_EDIT_UNDO", "やり直し(&R)\tCtrl+Y ID_EDIT_REDO", "-",
            "切り取り(&T)\tCtrl+X ID_EDIT_CUT", "ｺﾋﾟｰ(&C)\tCtrl+C ID_EDIT_COPY",
            "貼り付け(&P)\tCtrl+V ID_EDIT_PASTE", "-", "すべて選択(&A) ID_EDIT_SELECT_ALL",
            "[ミュルモ(&T)]", "しゃべる(&S) ID_SPEAK", "やめる(&E) ID_SPEAK_STOP", "-",
            "カーソル位置から読む(&K) ID_SPEAK_FROM_CARET",
            "続きから読む(&R)\tCtrl+R ID_SPEAK_RESUME", "選択範囲を読む(&N) ID_SPEAK_SELECTION",
            "続けて読む(&Z) ID_SPEAK_CONTINUE", "漢字を自動で読む(&J) ID_AUTO_KANJI",
            "発音どおりに読む(&H) ID_PRONOUNCE", "-", "次の文へ(&F)\tAlt+Right ID_NEXT_SENTENCE",
            "前の文へ(&B)\tAlt+Left ID_PREV_SENTENCE", "次の段落へ(&L)\tAlt+Down ID_NEXT_PARAGRAPH",
            "前の段落へ(&P)\tAlt+Up ID_PREV_PARAGRAPH", "-", "設定(&C) ID_SPEECH_SETTING",
            "単語登録(&W) ID_WORD_REGISTER", "未登録語の一覧(&U) ID_UNKNOWN_WORDS",
            "辞書の編集(&D) ID_DICTIONARY_EDITOR", "[検索(&S)]", "文字列検索(&F) ID_EDIT_FIND",
            "文字列置換(&E) ID_EDIT_REPLACE", "次を検索(&N)\tF3 ID_EDIT_FIND_NEXT",
            "前を検索(&P)\tShift+F3 ID_EDIT_FIND_PREVIOUS", "[表示(&V)]",
            "ﾂｰﾙ ﾊﾞｰ (&T) ID_VIEW_TOOLBAR", "ｽﾃｰﾀｽ ﾊﾞｰ(&S) ID_VIEW_STATUS_BAR", "-",
            "フォントの設定(&F) ID_FONT_SETTING", "右端で折り返す(&W) ID_WORD_WRAP", "[ｳｨﾝﾄﾞｳ(&W)]",
            "新しいｳｨﾝﾄﾞｳを開く(&N) ID_WINDOW_NEW", "重ねて表示(&C) ID_WINDOW_CASCADE",
            "上下に並べて表示(&H) ID_WINDOW_TILE_HORZ", "左右に並べて表示(&V) ID_WINDOW_TILE_VERT",
            "ｱｲｺﾝの整列(&A) ID_WINDOW_ARRANGE", "[ﾍﾙﾌﾟ(&H)]", "目次(&C) ID_HELP",
            "ﾊﾞｰｼﾞｮﾝ情報(&A)... ID_APP_ABOUT"));
    EXPECT_EQ(FindMenu(130), nullptr);
}

TEST(MenuResource, KeyTextsAfterTheTabMatchTheAcceleratorTables) {
    for (unsigned menuId : {128u, 129u}) {
        const MenuDef* menu = FindMenu(menuId);
        for (int i = 0; i < menu->count; ++i) {
            const MenuItemDef& item = menu->items[i];
            if (!item.text || !std::strchr(item.text, '\t')) continue;
            SCOPED_TRACE(item.text);
            const QKeySequence shown(QString::fromUtf8(std::strchr(item.text, '\t') + 1));
            bool found = false;
            for (unsigned table : {IDR_MAINFRAME, IDR_DESKTOP_KEYS}) {
                const AccelTableDef* accel = FindAccelTable(table);
                ASSERT_NE(accel, nullptr);
                for (int k = 0; k < accel->count; ++k)
                    found |= accel->entries[k].id == item.id &&
                             QKeySequence(accel->entries[k].key) == shown;
            }
            EXPECT_TRUE(found);
        }
    }
}

TEST(AcceleratorResource, TableHoldsTheFourteenKeys) {
    const AccelTableDef* accel = FindAccelTable(128);
    ASSERT_NE(accel, nullptr);
    std::vector<std::pair<std::string, unsigned>> keys;
    for (int i = 0; i < accel->count; ++i)
        keys.emplace_back(QKeySequence(accel->entries[i].key).toString().toStdString(),
                          accel->entries[i].id);
    using P = std::pair<std::string, unsigned>;
    EXPECT_THAT(keys,
                testing::ElementsAre(P{"Ctrl+N", ID_FILE_NEW}, P{"Ctrl+O", ID_FILE_OPEN},
                                     P{"Ctrl+S", ID_FILE_SAVE}, P{"Ctrl+P", ID_FILE_PRINT},
                                     P{"Ctrl+Z", ID_EDIT_UNDO}, P{"Ctrl+X", ID_EDIT_CUT},
                                     P{"Ctrl+C", ID_EDIT_COPY}, P{"Ctrl+V", ID_EDIT_PASTE},
                                     P{"Alt+Backspace", ID_EDIT_UNDO}, P{"Shift+Del", ID_EDIT_CUT},
                                     P{"Ctrl+Ins", ID_EDIT_COPY}, P{"Shift+Ins", ID_EDIT_PASTE},
                                     P{"F6", ID_NEXT_PANE}, P{"Shift+F6", ID_PREV_PANE}));
    EXPECT_EQ(FindAccelTable(129), nullptr);
}

TEST(ToolbarResource, TwentyThreeSlotsInOrder) {
    const ToolbarDef* bar = FindToolbar(128);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->imageWidth, 18);
    EXPECT_EQ(bar->imageHeight, 18);
    EXPECT_THAT(std::vector<unsigned>(bar->commands, bar->commands + bar->count),
                testing::ElementsAre(ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT, 0,
                                     ID_SPEAK, ID_SPEAK_STOP, ID_SPEECH_SETTING, ID_WORD_REGISTER,
                                     0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
                                     ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT, ID_WINDOW_CASCADE, 0,
                                     ID_FONT_SETTING, ID_EDIT_FIND, ID_EDIT_REPLACE, 0, ID_HELP));
    EXPECT_EQ(FindToolbar(129), nullptr);
}

TEST(ToolbarResource, BitmapHoldsEighteenDistinctPicturesInSixteenColours) {
    const ToolbarDef* bar = FindToolbar(128);
    const QImage strip = ToolbarBitmap(128);
    int buttons = 0;
    for (int i = 0; i < bar->count; ++i) buttons += bar->commands[i] != 0;
    ASSERT_EQ(buttons, 18);
    ASSERT_EQ(strip.size(), QSize(324, 18));
    const QSet<QRgb> palette = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000,
                                0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
                                0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
    std::set<std::vector<QRgb>> pictures;
    for (int b = 0; b < buttons; ++b) {
        SCOPED_TRACE(b);
        std::vector<QRgb> pixels;
        int opaque = 0, outside = 0;
        for (int y = 0; y < 18; ++y) {
            for (int x = 0; x < 18; ++x) {
                const QRgb p = strip.pixel(b * 18 + x, y);
                pixels.push_back(p);
                if (qAlpha(p) == 0) continue;
                ++opaque;
                outside += !palette.contains(p);
            }
        }
        EXPECT_GT(opaque, 40);
        EXPECT_EQ(outside, 0);
        pictures.insert(pixels);
    }
    EXPECT_EQ(pictures.size(), 18u);
    EXPECT_TRUE(ToolbarBitmap(129).isNull());
}

// The ids as resources/ResourceIds.h declares them, with the comment on their line.
struct DeclaredId {
    std::string name;
    unsigned id;
    std::string comment;
};

std::vector<DeclaredId> DeclaredIds() {
    std::ifstream header(MURMO_SOURCE_DIR "/resources/ResourceIds.h");
    const std::regex line(R"(^constexpr unsigned (\w+) = (\d+);\s*(?://\s*(.*))?$)");
    std::vector<DeclaredId> ids;
    std::smatch match;
    for (std::string text; std::getline(header, text);)
        if (std::regex_match(text, match, line))
            ids.push_back({match[1], static_cast<unsigned>(std::stoul(match[2])), match[3]});
    return ids;
}

// Each message and string id the program asks for has a text, and a text whose id says it
// takes arguments (%1, %2 in its comment) has their places: a blank message box or a
// message that never names its file is what a missing entry shows the user.
TEST(StringResource, EveryDeclaredStringHasItsText) {
    const std::regex stringId("^(AFX_)?ID[SP]_.*");
    int strings = 0;
    for (const DeclaredId& d : DeclaredIds()) {
        if (!std::regex_match(d.name, stringId)) continue;
        SCOPED_TRACE(d.name);
        ++strings;
        const QString text = LoadString(d.id);
        EXPECT_FALSE(text.isEmpty());
        for (const char* place : {"%1", "%2"}) {
            if (d.comment.find(place) != std::string::npos) {
                EXPECT_TRUE(text.contains(QLatin1String(place))) << text.toStdString();
            }
        }
    }
    EXPECT_GT(strings, 50) << "resources/ResourceIds.h was not read";
}

// A command's string is its status-bar prompt, then after a line break its tool tip: every
// command of the menus, the toolbar and the keys has a prompt, and every toolbar button a
// tip.
TEST(StringResource, EveryCommandHasAPromptAndEveryButtonATip) {
    std::set<unsigned> ids, buttons;
    for (unsigned m : {128u, 129u}) {
        const MenuDef* menu = FindMenu(m);
        for (int i = 0; i < menu->count; ++i)
            if (menu->items[i].id) ids.insert(menu->items[i].id);
    }
    const ToolbarDef* bar = FindToolbar(128);
    for (int i = 0; i < bar->count; ++i)
        if (bar->commands[i]) buttons.insert(bar->commands[i]);
    ids.insert(buttons.begin(), buttons.end());
    for (unsigned table : {IDR_MAINFRAME, IDR_DESKTOP_KEYS}) {
        const AccelTableDef* accel = FindAccelTable(table);
        for (int i = 0; i < accel->count; ++i) ids.insert(accel->entries[i].id);
    }
    for (unsigned id : ids) {
        SCOPED_TRACE(CommandName(id));
        const QStringList parts = LoadString(id).split(u'\n');
        EXPECT_FALSE(parts.value(0).isEmpty()) << "no prompt";
        EXPECT_LE(parts.size(), 2);
        if (buttons.count(id) != 0) {
            EXPECT_FALSE(parts.value(1).isEmpty()) << "no tool tip";
        }
    }
}

// The program's own commands as the status bar and the tool tips show them.
TEST(StringResource, TheSpeechCommandsPromptsAndTips) {
    const std::tuple<unsigned, const char*> cases[] = {
        {ID_SPEAK, "テキスト読み上げを開始します。\nミュルモ スタート ！！"},
        {ID_SPEAK_STOP, "テキスト読み上げを中止します。\nミュルモ ストップ ！！"},
        {ID_SPEECH_SETTING, "スピード・リピートの設定を行います。\n設定"},
        {ID_WORD_REGISTER, "漢字などの単語登録を行います。\n単語登録"},
        {ID_HELP, "ヘルプを起動します。\nヘルプ"},
    };
    for (const auto& [id, text] : cases) {
        SCOPED_TRACE(CommandName(id));
        EXPECT_STREQ(FindString(id), text);
    }
}

TEST(StringResource, ProgramAndFrameworkTexts) {
    struct Case {
        unsigned id;
        const char* text;
    };
    const Case cases[] = {
        {128, "ミュルモ Win95 Ver5.1"},
        {129, "\n無題  \nMURMO\n\n\nMURMO.Document\nMURMO Document"},
        {AFX_IDS_APP_TITLE, "MURMO"},
        {AFX_IDS_IDLEMESSAGE, "ﾚﾃﾞｨ"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
        {ID_INDICATOR_KANA, "ｶﾅ"},
        {AFX_IDS_ALLFILTER, "すべてのﾌｧｲﾙ (*.*)"},
        {AFX_IDP_ASK_TO_SAVE, "%1 への変更を保存しますか？"},
        {AFX_IDP_FAILED_TO_CREATE_DOC, "空のﾄﾞｷｭﾒﾝﾄの作成に失敗しました。"},
        {AFX_IDP_FILE_TOO_LARGE, "ﾌｧｲﾙが大きすぎて開けません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(FindString(c.id), c.text);
    }
    // Messages that take arguments carry their places.
    EXPECT_EQ(LoadString(AFX_IDP_PARSE_INT_RANGE).arg(0).arg(1000).toStdString(),
              "0 から 1000 迄の整数を入力してください。");
    for (unsigned id = AFX_IDP_FILE_GENERIC; id <= AFX_IDP_FILE_EOF; ++id) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(LoadString(id).contains(QStringLiteral("%1")));
    }
    EXPECT_EQ(FindString(1), nullptr);
    EXPECT_TRUE(LoadString(60000).isNull());
}

TEST(IconResource, ApplicationAndDocumentIconsInThreeSizes) {
    for (unsigned id : {128u, 129u}) {
        SCOPED_TRACE(id);
        const QIcon icon = LoadAppIcon(id);
        ASSERT_FALSE(icon.isNull());
        EXPECT_THAT(icon.availableSizes(),
                    testing::UnorderedElementsAre(QSize(16, 16), QSize(32, 32), QSize(48, 48)));
    }
    EXPECT_NE(LoadAppIcon(128).pixmap(32).toImage(), LoadAppIcon(129).pixmap(32).toImage());
    EXPECT_TRUE(LoadAppIcon(130).isNull());
}

TEST(DialogResource, AboutBox) {
    const DialogTemplateDef* d = FindDialogTemplate(100);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->caption, "ﾊﾞｰｼﾞｮﾝ情報");
    EXPECT_STREQ(d->fontName, "ＭＳ Ｐゴシック");
    EXPECT_EQ(d->pointSize, 20);
    EXPECT_EQ(QSize(d->cx, d->cy), QSize(145, 65));
    EXPECT_TRUE(d->style & DS_MODALFRAME);
    EXPECT_TRUE(d->style & WS_SYSMENU);
    ASSERT_EQ(d->count, 4);
    const DialogItemDef& icon = d->items[0];
    EXPECT_STREQ(icon.text, "128");
    EXPECT_EQ(icon.style & 0xF, SS_ICON);
    EXPECT_EQ(QPoint(icon.x, icon.y), QPoint(7, 12));
    const DialogItemDef& text = d->items[1];
    EXPECT_STREQ(text.text, "ミュルモ Win95 Version 5.1");
    EXPECT_EQ(QRect(text.x, text.y, text.cx, text.cy), QRect(26, 10, 99, 8));
    EXPECT_TRUE(text.style & SS_NOPREFIX);
    const DialogItemDef& frame = d->items[2];
    EXPECT_EQ(QRect(frame.x, frame.y, frame.cx, frame.cy), QRect(5, 3, 136, 45));
    EXPECT_EQ(frame.exStyle, WS_EX_STATICEDGE | WS_EX_CLIENTEDGE);
    const DialogItemDef& ok = d->items[3];
    EXPECT_STREQ(ok.className, "BUTTON");
    EXPECT_STREQ(ok.text, "OK");
    EXPECT_EQ(ok.id, 1u);
    EXPECT_EQ(QRect(ok.x, ok.y, ok.cx, ok.cy), QRect(47, 51, 52, 12));
    EXPECT_EQ(ok.style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(FindDialogTemplate(101), nullptr);
}

TEST(VersionResource, JapaneseBlockOfVersion1001) {
    const VersionInfoDef& v = VersionInfo();
    EXPECT_STREQ(v.fileVersion, "1.0.0.1");
    EXPECT_STREQ(v.productVersion, "1.0.0.1");
    EXPECT_EQ(v.language, 0x0411u);
    EXPECT_EQ(v.codePage, 0x04B0u);
    std::map<std::string, std::string> strings;
    for (const auto& entry : v.strings)
        if (entry[0]) strings[entry[0]] = entry[1];
    EXPECT_THAT(
        strings,
        testing::UnorderedElementsAre(
            testing::Pair("FileDescription", "MURMO MFC ｱﾌﾟﾘｹｰｼｮﾝ"),
            testing::Pair("FileVersion", "1, 0, 0, 1"),
            testing::Pair("ProductVersion", "1, 0, 0, 1"), testing::Pair("InternalName", "MURMO"),
            testing::Pair("OriginalFilename", "MURMO.EXE"),
            testing::Pair("ProductName", "MURMO ｱﾌﾟﾘｹｰｼｮﾝ"), testing::Pair("CompanyName", ""),
            testing::Pair("LegalTrademarks", "")));
}

}  // namespace
