#include "resources/Resources.h"

#include <gmock/gmock.h>

#include <QKeySequence>
#include <QSet>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/DialogStyles.h"
#include "resources/ResourceIds.h"

namespace {

// A menu written out one line per item: "[popup]", "item<TAB-text> id", "-", with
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
            lines.push_back(std::string(item.text) + " " + std::to_string(item.id) +
                            (item.flags & MENU_GRAYED ? " (grayed)" : ""));
    }
    return lines;
}

TEST(MenuResource, MainFrameMenuHoldsFileViewAndHelp) {
    const MenuDef* menu = FindMenu(128);
    ASSERT_NE(menu, nullptr);
    EXPECT_THAT(Describe(*menu),
                testing::ElementsAre(
                    "[ﾌｧｲﾙ(&F)]", "新規作成(&N)\tCtrl+N 57600", "開く(&O)...\tCtrl+O 57601", "-",
                    "ﾌﾟﾘﾝﾀの設定(&R)... 57606", "-", "最新のﾌｧｲﾙ 57616 (grayed)", "-",
                    "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X) 57665", "[表示(&V)]", "ﾂｰﾙ ﾊﾞｰ(&T) 59392",
                    "ｽﾃｰﾀｽ ﾊﾞｰ(&S) 59393", "[ﾍﾙﾌﾟ(&H)]", "ﾊﾞｰｼﾞｮﾝ情報(MURMO)(&A)... 57664"));
}

TEST(MenuResource, DocumentMenuHoldsEveryDocumentCommand) {
    const MenuDef* menu = FindMenu(129);
    ASSERT_NE(menu, nullptr);
    EXPECT_THAT(
        Describe(*menu),
        testing::ElementsAre(
            "[ﾌｧｲﾙ(&F)]", "新規作成(&N)\tCtrl+N 57600", "開く(&O)...\tCtrl+O 57601",
            "閉じる(&C) 57602", "上書き保存(&S)\tCtrl+S 57603", "名前を付けて保存(&A)... 57604",
            "音声ファイルに書き出す(&W)... 32803", "-", "最新のﾌｧｲﾙ 57616 (grayed)", "-",
            "終了(&X) 57665", "[印刷(&P)]", "印刷(&P)...\tCtrl+P 57607", "印刷ﾌﾟﾚﾋﾞｭｰ(&V) 57609",
            "ﾌﾟﾘﾝﾀの設定(&R)... 57606", "ﾍﾟｰｼﾞﾚｲｱｳﾄの設定(&R) 32792", "ﾌﾟﾘﾝﾀ用ﾌｫﾝﾄの設定(&F) 32791",
            "[編集(&E)]", "元に戻す(&U)\tCtrl+Z 57643", "やり直し(&R)\tCtrl+Y 57644", "-",
            "切り取り(&T)\tCtrl+X 57635", "ｺﾋﾟｰ(&C)\tCtrl+C 57634", "貼り付け(&P)\tCtrl+V 57637",
            "-", "すべて選択 57642", "[ミュルモ(&T)]", "しゃべる(&S) 32771", "やめる(&E) 32772",
            "-", "カーソル位置から読む(&K) 32800", "選択範囲を読む(&N) 32801",
            "続けて読む(&Z) 32802", "漢字を自動で読む(&J) 32806", "発音どおりに読む(&H) 32809", "-",
            "設定(&C) 32778", "単語登録(&W) 32780", "未登録語の一覧(&U) 32805",
            "辞書の編集(&D) 32807", "[検索(&S)]", "文字列検索(&F) 57636", "文字列置換(&E) 57641",
            "次を検索(&N)\tF3 32930", "前を検索(&P)\tShift+F3 32931", "[表示(&V)]",
            "ﾂｰﾙ ﾊﾞｰ (&T) 59392", "ｽﾃｰﾀｽ ﾊﾞｰ(&S) 59393", "-", "フォントの設定(&F) 32776",
            "右端で折り返す 32789", "[ｳｨﾝﾄﾞｳ(&W)]", "新しいｳｨﾝﾄﾞｳを開く(&N) 57648",
            "重ねて表示(&C) 57650", "上下に並べて表示(&H) 57651", "左右に並べて表示(&V) 57652",
            "ｱｲｺﾝの整列(&A) 57649", "[ﾍﾙﾌﾟ(&H)]", "目次(&C) 57670", "ﾊﾞｰｼﾞｮﾝ情報(&A)... 57664"));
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
                testing::ElementsAre(
                    P{"Ctrl+N", 57600}, P{"Ctrl+O", 57601}, P{"Ctrl+S", 57603}, P{"Ctrl+P", 57607},
                    P{"Ctrl+Z", 57643}, P{"Ctrl+X", 57635}, P{"Ctrl+C", 57634}, P{"Ctrl+V", 57637},
                    P{"Alt+Backspace", 57643}, P{"Shift+Del", 57635}, P{"Ctrl+Ins", 57634},
                    P{"Shift+Ins", 57637}, P{"F6", 57680}, P{"Shift+F6", 57681}));
    EXPECT_EQ(FindAccelTable(129), nullptr);
}

TEST(ToolbarResource, TwentyThreeSlotsInOrder) {
    const ToolbarDef* bar = FindToolbar(128);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->imageWidth, 18);
    EXPECT_EQ(bar->imageHeight, 18);
    EXPECT_THAT(std::vector<unsigned>(bar->commands, bar->commands + bar->count),
                testing::ElementsAre(57600, 57601, 57603, 57607, 0, 32771, 32772, 32778, 32780, 0,
                                     57635, 57634, 57637, 0, 57651, 57652, 57650, 0, 32776, 57636,
                                     57641, 0, 57670));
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

TEST(StringResource, PromptAndToolTipOfEveryCommand) {
    struct Case {
        unsigned id;
        const char* prompt;
        const char* tip;  // nullptr: no tool tip
    };
    const Case cases[] = {
        {32771, "テキスト読み上げを開始します。", "ミュルモ スタート ！！"},
        {32772, "テキスト読み上げを中止します。", "ミュルモ ストップ ！！"},
        {32776, "フォントの設定をします。", "フォントの設定"},
        {32778, "スピード・リピートの設定を行います。", "設定"},
        {32780, "漢字などの単語登録を行います。", "単語登録"},
        {32789, "ワードラップの設定", nullptr},
        {32791, "プリンタ用のフォントを設定します。", nullptr},
        {32792, "ページレイアウトの設定を行います。", nullptr},
        {57600, "新規にﾌｧｲﾙを作成", "新規ﾌｧｲﾙ"},
        {57601, "既存のﾌｧｲﾙを開く", "開く"},
        {57602, "作業中のﾌｧｲﾙを閉じる", "閉じる"},
        {57603, "作業中のﾌｧｲﾙを保存", "保存"},
        {57604, "作業中のﾌｧｲﾙに名前を付けて保存", "名前をつけて保存"},
        {57606, "ﾌﾟﾘﾝﾀ/印刷設定の変更", "ﾌﾟﾘﾝﾀの設定"},
        {57607, "作業中のﾌｧｲﾙを印刷", "印刷"},
        {57609, "ﾌﾙｽｸﾘｰﾝで表示", "印刷ﾌﾟﾚﾋﾞｭｰ"},
        {57616, "指定のﾌｧｲﾙを開く", nullptr},
        {57617, "指定のﾌｧｲﾙを開く", nullptr},
        {57618, "指定のﾌｧｲﾙを開く", nullptr},
        {57619, "指定のﾌｧｲﾙを開く", nullptr},
        {57634, "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存", "ｺﾋﾟ-"},
        {57635, "選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存", "切り取り"},
        {57636, "指定した文字列の検索", "検索"},
        {57637, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を貼り付け", "貼り付け"},
        {57641, "指定した文字列を他の文字列で置換", "置換"},
        {57642, "ﾌｧｲﾙ全体を選択", "すべて選択"},
        {57643, "直前に行った動作を元に戻す", "元に戻す"},
        {57648, "作業中のｳｨﾝﾄﾞｳを複写して表示", "新規ｳｨﾝﾄﾞｳ"},
        {57649, "ｳｨﾝﾄﾞｳの下部にｱｲｺﾝを整列", "ｱｲｺﾝの整列"},
        {57650, "ｳｨﾝﾄﾞｳを重ねて表示", "重ねて表示"},
        {57651, "ｳｨﾝﾄﾞｳを上下に並べて表示", "上下に並べて表示"},
        {57652, "ｳｨﾝﾄﾞｳを左右に並べて表示", "左右に並べて表示"},
        {57664, "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示", "ﾊﾞｰｼﾞｮﾝ情報"},
        {57665, "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示", "終了"},
        {57670, "ヘルプを起動します。", "ヘルプ"},
        {57680, "次のｳｨﾝﾄﾞｳに切り替える", "次ﾍﾟｰｼﾞ"},
        {57681, "前のｳｨﾝﾄﾞｳに切り替える", "前ﾍﾟｰｼﾞ"},
        {59392, "ﾂｰﾙ ﾊﾞｰの表示/非表示", "ﾂｰﾙ ﾊﾞｰの表示/非表示"},
        {59393, "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示", "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QStringList parts = LoadString(c.id).split(u'\n');
        EXPECT_EQ(parts.value(0).toStdString(), c.prompt);
        EXPECT_EQ(parts.size(), c.tip ? 2 : 1);
        if (c.tip) {
            EXPECT_EQ(parts.value(1).toStdString(), c.tip);
        }
    }
}

TEST(StringResource, EveryCommandOfMenusToolbarAndKeysHasAPrompt) {
    std::set<unsigned> ids;
    for (unsigned m : {128u, 129u}) {
        const MenuDef* menu = FindMenu(m);
        for (int i = 0; i < menu->count; ++i)
            if (menu->items[i].id) ids.insert(menu->items[i].id);
    }
    const ToolbarDef* bar = FindToolbar(128);
    for (int i = 0; i < bar->count; ++i)
        if (bar->commands[i]) ids.insert(bar->commands[i]);
    const AccelTableDef* accel = FindAccelTable(128);
    for (int i = 0; i < accel->count; ++i) ids.insert(accel->entries[i].id);
    for (unsigned id : ids) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(LoadString(id).isEmpty());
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
        {57344, "MURMO"},
        {57345, "ﾚﾃﾞｨ"},
        {59137, "CAP"},
        {59138, "NUM"},
        {59139, "SCRL"},
        {59142, "ｶﾅ"},
        {61442, "すべてのﾌｧｲﾙ (*.*)"},
        {61699, "%1 への変更を保存しますか？"},
        {61700, "空のﾄﾞｷｭﾒﾝﾄの作成に失敗しました。"},
        {61701, "ﾌｧｲﾙが大きすぎて開けません。"},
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
    for (unsigned id :
         {AFX_IDS_SCSIZE, AFX_IDS_SCCLOSE, AFX_IDS_OPENFILE, AFX_IDS_SAVEFILE,
          AFX_IDP_FAILED_TO_OPEN_DOC, AFX_IDP_FAILED_TO_SAVE_DOC, AFX_IDP_FAILED_TO_START_PRINT,
          AFX_IDP_PARSE_INT, AFX_IDS_MEMORY_EXCEPTION, IDS_FIND_NOT_FOUND}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(LoadString(id).isEmpty());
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
