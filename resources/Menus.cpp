// Menus 128 (no document open) and 129 (a document open).
#include <iterator>

#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

constexpr MenuItemDef kMainFrameMenu[] = {
    {0, "ﾌｧｲﾙ(&F)", 0, 0},
    {1, "新規作成(&N)\tCtrl+N", ID_FILE_NEW, 0},
    {1, "開く(&O)...\tCtrl+O", ID_FILE_OPEN, 0},
    {1, nullptr, 0, 0},
    {1, "ﾌﾟﾘﾝﾀの設定(&R)...", ID_FILE_PRINT_SETUP, 0},
    {1, nullptr, 0, 0},
    {1, "最新のﾌｧｲﾙ", ID_FILE_MRU_FILE1, MENU_GRAYED},
    {1, nullptr, 0, 0},
    {1, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", ID_APP_EXIT, 0},
    {0, "表示(&V)", 0, 0},
    {1, "ﾂｰﾙ ﾊﾞｰ(&T)", ID_VIEW_TOOLBAR, 0},
    {1, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)", ID_VIEW_STATUS_BAR, 0},
    {0, "ﾍﾙﾌﾟ(&H)", 0, 0},
    {1, "ﾊﾞｰｼﾞｮﾝ情報(MURMO)(&A)...", ID_APP_ABOUT, 0},
};

constexpr MenuItemDef kDocumentMenu[] = {
    {0, "ﾌｧｲﾙ(&F)", 0, 0},
    {1, "新規作成(&N)\tCtrl+N", ID_FILE_NEW, 0},
    {1, "開く(&O)...\tCtrl+O", ID_FILE_OPEN, 0},
    {1, "閉じる(&C)", ID_FILE_CLOSE, 0},
    {1, "上書き保存(&S)\tCtrl+S", ID_FILE_SAVE, 0},
    {1, "名前を付けて保存(&A)...", ID_FILE_SAVE_AS, 0},
    {1, "音声ファイルに書き出す(&W)...", ID_FILE_EXPORT_WAV, 0},
    {1, nullptr, 0, 0},
    {1, "最新のﾌｧｲﾙ", ID_FILE_MRU_FILE1, MENU_GRAYED},
    {1, nullptr, 0, 0},
    {1, "終了(&X)", ID_APP_EXIT, 0},
    {0, "印刷(&P)", 0, 0},
    {1, "印刷(&P)...\tCtrl+P", ID_FILE_PRINT, 0},
    {1, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)", ID_FILE_PRINT_PREVIEW, 0},
    {1, "ﾌﾟﾘﾝﾀの設定(&R)...", ID_FILE_PRINT_SETUP, 0},
    {1, "ﾍﾟｰｼﾞﾚｲｱｳﾄの設定(&R)", ID_PAGE_LAYOUT, 0},
    {1, "ﾌﾟﾘﾝﾀ用ﾌｫﾝﾄの設定(&F)", ID_PRINTER_FONT, 0},
    {0, "編集(&E)", 0, 0},
    {1, "元に戻す(&U)\tCtrl+Z", ID_EDIT_UNDO, 0},
    {1, "やり直し(&R)\tCtrl+Y", ID_EDIT_REDO, 0},
    {1, nullptr, 0, 0},
    {1, "切り取り(&T)\tCtrl+X", ID_EDIT_CUT, 0},
    {1, "ｺﾋﾟｰ(&C)\tCtrl+C", ID_EDIT_COPY, 0},
    {1, "貼り付け(&P)\tCtrl+V", ID_EDIT_PASTE, 0},
    {1, nullptr, 0, 0},
    {1, "すべて選択(&A)", ID_EDIT_SELECT_ALL, 0},
    {0, "ミュルモ(&T)", 0, 0},
    {1, "しゃべる(&S)", ID_SPEAK, 0},
    {1, "やめる(&E)", ID_SPEAK_STOP, 0},
    {1, nullptr, 0, 0},
    {1, "カーソル位置から読む(&K)", ID_SPEAK_FROM_CARET, 0},
    {1, "続きから読む(&R)\tCtrl+R", ID_SPEAK_RESUME, 0},
    {1, "選択範囲を読む(&N)", ID_SPEAK_SELECTION, 0},
    {1, "続けて読む(&Z)", ID_SPEAK_CONTINUE, 0},
    {1, "漢字を自動で読む(&J)", ID_AUTO_KANJI, 0},
    {1, "発音どおりに読む(&H)", ID_PRONOUNCE, 0},
    {1, nullptr, 0, 0},
    {1, "次の文へ(&F)\tAlt+Right", ID_NEXT_SENTENCE, 0},
    {1, "前の文へ(&B)\tAlt+Left", ID_PREV_SENTENCE, 0},
    {1, "次の段落へ(&L)\tAlt+Down", ID_NEXT_PARAGRAPH, 0},
    {1, "前の段落へ(&P)\tAlt+Up", ID_PREV_PARAGRAPH, 0},
    {1, nullptr, 0, 0},
    {1, "設定(&C)", ID_SPEECH_SETTING, 0},
    {1, "単語登録(&W)", ID_WORD_REGISTER, 0},
    {1, "未登録語の一覧(&U)", ID_UNKNOWN_WORDS, 0},
    {1, "辞書の編集(&D)", ID_DICTIONARY_EDITOR, 0},
    {0, "検索(&S)", 0, 0},
    {1, "文字列検索(&F)", ID_EDIT_FIND, 0},
    {1, "文字列置換(&E)", ID_EDIT_REPLACE, 0},
    {1, "次を検索(&N)\tF3", ID_EDIT_FIND_NEXT, 0},
    {1, "前を検索(&P)\tShift+F3", ID_EDIT_FIND_PREVIOUS, 0},
    {0, "表示(&V)", 0, 0},
    {1, "ﾂｰﾙ ﾊﾞｰ (&T)", ID_VIEW_TOOLBAR, 0},
    {1, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)", ID_VIEW_STATUS_BAR, 0},
    {1, nullptr, 0, 0},
    {1, "フォントの設定(&F)", ID_FONT_SETTING, 0},
    {1, "右端で折り返す(&W)", ID_WORD_WRAP, 0},
    {0, "ｳｨﾝﾄﾞｳ(&W)", 0, 0},
    {1, "新しいｳｨﾝﾄﾞｳを開く(&N)", ID_WINDOW_NEW, 0},
    {1, "重ねて表示(&C)", ID_WINDOW_CASCADE, 0},
    {1, "上下に並べて表示(&H)", ID_WINDOW_TILE_HORZ, 0},
    {1, "左右に並べて表示(&V)", ID_WINDOW_TILE_VERT, 0},
    {1, "ｱｲｺﾝの整列(&A)", ID_WINDOW_ARRANGE, 0},
    {0, "ﾍﾙﾌﾟ(&H)", 0, 0},
    {1, "目次(&C)", ID_HELP, 0},
    {1, "ﾊﾞｰｼﾞｮﾝ情報(&A)...", ID_APP_ABOUT, 0},
};

constexpr MenuDef kMenus[] = {
    {IDR_MAINFRAME, kMainFrameMenu, static_cast<int>(std::size(kMainFrameMenu))},
    {IDR_MURMOTYPE, kDocumentMenu, static_cast<int>(std::size(kDocumentMenu))},
};

}  // namespace

const MenuDef* FindMenu(unsigned id) {
    for (const MenuDef& menu : kMenus)
        if (menu.id == id) return &menu;
    return nullptr;
}
