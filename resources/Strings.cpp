// The string table: the program's strings, the status-bar prompts and tool tips of the
// commands ("prompt\ntool tip", with the command's id), and the framework's own
// Japanese strings.
#include <algorithm>
#include <iterator>

#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

struct StringDef {
    unsigned id;
    const char* text;
};

// Sorted by id (FindString searches it by halves).
constexpr StringDef kStrings[] = {
    {IDR_MAINFRAME, "ミュルモ Win95 Ver5.1"},
    {IDR_MURMOTYPE, "\n無題  \nMURMO\n\n\nMURMO.Document\nMURMO Document"},
    {ID_SPEAK, "テキスト読み上げを開始します。\nミュルモ スタート ！！"},
    {ID_SPEAK_STOP, "テキスト読み上げを中止します。\nミュルモ ストップ ！！"},
    {ID_FONT_SETTING, "フォントの設定をします。\nフォントの設定"},
    {ID_SPEECH_SETTING, "スピード・リピートの設定を行います。\n設定"},
    {ID_WORD_REGISTER, "漢字などの単語登録を行います。\n単語登録"},
    {ID_WORD_WRAP, "ワードラップの設定"},
    {ID_PRINTER_FONT, "プリンタ用のフォントを設定します。"},
    {ID_PAGE_LAYOUT, "ページレイアウトの設定を行います。"},
    {ID_SPEAK_FROM_CARET, "カーソル位置からテキストを読み上げます。\nカーソル位置から読む"},
    {ID_SPEAK_SELECTION, "選択範囲のテキストを読み上げます。\n選択範囲を読む"},
    {ID_SPEAK_CONTINUE,
     "カーソル位置から読むとき、4000 "
     "バイトの切れ目で止まらずにテキストの終わりまで続けて読みます。\n続けて読む"},
    {ID_FILE_EXPORT_WAV,
     "文書全体を音声ファイル (WAV、FLAC、Ogg、Opus、MP3) に書き出します。\n音声ファイルに書き出す"},
    {IDS_WAVE_FILTER, "WAVE ﾌｧｲﾙ (*.wav)"},
    {ID_UNKNOWN_WORDS,
     "文書の中の読まれない語を、読みの候補と一緒に一覧にして登録します。\n未登録語の一覧"},
    {ID_AUTO_KANJI,
     "登録されていない漢字などを、読みの候補で読みます。登録した単語が優先します。\n漢字を自動で読"
     "む"},
    {ID_DICTIONARY_EDITOR, "辞書の 1024 行を一つの表で検索・編集します。\n辞書の編集"},
    {IDS_CSV_FILTER, "CSV ﾌｧｲﾙ (*.csv)"},
    {ID_PRONOUNCE, "長音、助詞の「は」「へ」、数、記号を発音どおりに読みます。\n発音どおりに読む"},
    {ID_SPEAK_RESUME, "前回読み上げを止めたところから続けて読みます。\n続きから読む"},
    {ID_NEXT_SENTENCE, "次の文へ進みます。読み上げ中はそこから読み続けます。\n次の文へ"},
    {ID_PREV_SENTENCE, "前の文へ戻ります。読み上げ中はそこから読み続けます。\n前の文へ"},
    {ID_NEXT_PARAGRAPH, "次の段落へ進みます。読み上げ中はそこから読み続けます。\n次の段落へ"},
    {ID_PREV_PARAGRAPH, "前の段落へ戻ります。読み上げ中はそこから読み続けます。\n前の段落へ"},
    {IDS_FILE_CHANGED_SAVE,
     "ファイルは他のプログラムで変更されています。上書きしますか?\n%1\n\n"
     "はい: 上書きして保存します。\n"
     "いいえ: ファイルを読み込み直します (この文書での編集は失われます)。\n"
     "キャンセル: 保存しません。"},
    {IDS_FILE_CHANGED_RELOAD,
     "ファイルは他のプログラムで変更されています。読み込み直しますか?\n%1"},
    {IDS_FILE_CHANGED_EDITS_LOST, "読み込み直すと、この文書での編集は失われます。"},
    {IDS_PRINTER_NOT_FOUND, "プリンタ「%1」が見つかりません。"},
    {IDS_SCREEN_FONT_TITLE, "フォントの設定"},
    {IDS_PRINTER_FONT_TITLE, "ﾌﾟﾘﾝﾀ用ﾌｫﾝﾄの設定"},
    {IDS_FONT_SAMPLE, "あア亜 ｱｲｳ AaBb 123"},
    {IDS_RUN_CUT_NOTE,
     "読み上げは 4000 バイトで止まりました。続きは「続きから読む」(Ctrl+R) で読めます。"
     "「続けて読む」をオンにすると、止まらずに終わりまで読みます。"},
    {IDS_LOST_DEVICE,
     "音声の出力先が失われたため、読み上げを中止しました。\n"
     "サウンドサーバーが終了したか、サウンドデバイスが外されました。"},
    {IDS_NO_SOUND,
     "音声を再生できません (サウンドサーバーもサウンドデバイスも使えません)。"
     "読んでいる位置だけを表示します。"},
    {IDS_SAVE_UNWRITABLE,
     "ｼﾌﾄJIS にない文字が %2 個あります (最初は %3 行目)。UTF-8 で保存しますか?\n%1\n\n"
     "はい: UTF-8 で保存します。\n"
     "いいえ: その %2 個を「?」にして ｼﾌﾄJIS で保存します。\n"
     "キャンセル: 保存しません。\n\n"
     "どれを選んでも、画面の文字は変わりません。"},
    {IDS_SAVED_WITH_QUESTION_MARKS, "ｼﾌﾄJIS にない文字 %1 個を「?」にして保存しました。"},
    {ID_EDIT_FIND_NEXT, "前回の文字列を下へ検索\n次を検索"},
    {ID_EDIT_FIND_PREVIOUS, "前回の文字列を上へ検索\n前を検索"},
    {IDS_RECOVERY_OFFER,
     "保存されないまま終わった編集が残っています。復元しますか?\n%1\n\n"
     "はい: 復元する (ファイルは保存するまで変わりません)。\n"
     "いいえ: 破棄する (この編集は失われます)。\n"
     "キャンセル: あとで (次に起動したときにもう一度たずねます)。"},
    {IDS_RECOVERY_UNTITLED, "%1 (名前のない文書)"},
    {IDS_RECOVERY_TIME, "%1 の時点の内容"},
    {IDS_LEFTOVER_OLD_CONTENT,
     "前回の保存が途中で止まったため、ファイルが壊れているかもしれません。\n%1\n\n"
     "保存前の内容のコピーが残っています:\n%2\n\n"
     "はい: ファイルをコピーの内容 (保存前の内容) に戻します。\n"
     "いいえ: コピーを削除し、ファイルは今のままにします。\n"
     "キャンセル: 今は何もしません (次に開くときにまた尋ねます)。"},
    {IDS_LEFTOVER_NEW_CONTENT,
     "前回の保存が途中で止まったときの一時ファイルが残っています。"
     "ファイルは保存前のままです。\n%1\n\n"
     "一時ファイル (保存しようとした内容です。途中までしかないことがあります):\n%2\n\n"
     "はい: 一時ファイルを削除し、ファイルは今のままにします。\n"
     "いいえ: ファイルを一時ファイルの内容で置き換えます。\n"
     "キャンセル: 今は何もしません (次に開くときにまた尋ねます)。"},
    {IDS_LEFTOVER_DETAILS, "%1 (%2 バイト、%3)"},
    {IDS_LEFTOVER_FILE_NOW, "今のファイル: %1 バイト、%2"},
    {IDS_LEFTOVER_FAILED, "前回の保存で残ったファイルを処理できませんでした。\n%1"},
    {IDS_RESUME_OFFER, "前回読んだところ (%1 行目) から続けられます (続きから読む)。"},
    {AFX_IDS_APP_TITLE, "MURMO"},
    {AFX_IDS_IDLEMESSAGE, "ﾚﾃﾞｨ"},
    {ID_FILE_NEW, "新規にﾌｧｲﾙを作成\n新規ﾌｧｲﾙ"},
    {ID_FILE_OPEN, "既存のﾌｧｲﾙを開く\n開く"},
    {ID_FILE_CLOSE, "作業中のﾌｧｲﾙを閉じる\n閉じる"},
    {ID_FILE_SAVE, "作業中のﾌｧｲﾙを保存\n保存"},
    {ID_FILE_SAVE_AS, "作業中のﾌｧｲﾙに名前を付けて保存\n名前をつけて保存"},
    {ID_FILE_PRINT_SETUP, "ﾌﾟﾘﾝﾀ/印刷設定の変更\nﾌﾟﾘﾝﾀの設定"},
    {ID_FILE_PRINT, "作業中のﾌｧｲﾙを印刷\n印刷"},
    {ID_FILE_PRINT_PREVIEW, "ﾌﾙｽｸﾘｰﾝで表示\n印刷ﾌﾟﾚﾋﾞｭｰ"},
    {ID_FILE_MRU_FILE1, "指定のﾌｧｲﾙを開く"},
    {ID_FILE_MRU_FILE2, "指定のﾌｧｲﾙを開く"},
    {ID_FILE_MRU_FILE3, "指定のﾌｧｲﾙを開く"},
    {ID_FILE_MRU_FILE4, "指定のﾌｧｲﾙを開く"},
    {ID_EDIT_CLEAR, "選択範囲を削除\n削除"},
    {ID_EDIT_COPY, "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\nｺﾋﾟ-"},
    {ID_EDIT_CUT, "選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\n切り取り"},
    {ID_EDIT_FIND, "指定した文字列の検索\n検索"},
    {ID_EDIT_PASTE, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を貼り付け\n貼り付け"},
    {ID_EDIT_REPEAT, "直前に行った検索を繰り返す\n再検索"},
    {ID_EDIT_REPLACE, "指定した文字列を他の文字列で置換\n置換"},
    {ID_EDIT_SELECT_ALL, "ﾌｧｲﾙ全体を選択\nすべて選択"},
    {ID_EDIT_UNDO, "直前に行った動作を元に戻す\n元に戻す"},
    {ID_EDIT_REDO, "元に戻した動作をやり直す\nやり直し"},
    {ID_WINDOW_NEW, "作業中のｳｨﾝﾄﾞｳを複写して表示\n新規ｳｨﾝﾄﾞｳ"},
    {ID_WINDOW_ARRANGE, "ｳｨﾝﾄﾞｳの下部にｱｲｺﾝを整列\nｱｲｺﾝの整列"},
    {ID_WINDOW_CASCADE, "ｳｨﾝﾄﾞｳを重ねて表示\n重ねて表示"},
    {ID_WINDOW_TILE_HORZ, "ｳｨﾝﾄﾞｳを上下に並べて表示\n上下に並べて表示"},
    {ID_WINDOW_TILE_VERT, "ｳｨﾝﾄﾞｳを左右に並べて表示\n左右に並べて表示"},
    {ID_APP_ABOUT, "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報"},
    {ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示\n終了"},
    {ID_HELP, "ヘルプを起動します。\nヘルプ"},
    {ID_NEXT_PANE, "次のｳｨﾝﾄﾞｳに切り替える\n次ﾍﾟｰｼﾞ"},
    {ID_PREV_PANE, "前のｳｨﾝﾄﾞｳに切り替える\n前ﾍﾟｰｼﾞ"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {ID_INDICATOR_KANA, "ｶﾅ"},
    {ID_VIEW_TOOLBAR, "ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾂｰﾙ ﾊﾞｰの表示/非表示"},
    {ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示/非表示"},

    // Prompts of the window commands (system menus of the frames).
    {AFX_IDS_SCSIZE, "ｳｨﾝﾄﾞｳのｻｲｽﾞを変更"},
    {AFX_IDS_SCMOVE, "ｳｨﾝﾄﾞｳの位置を変更"},
    {AFX_IDS_SCMINIMIZE, "ｳｨﾝﾄﾞｳをｱｲｺﾝ化"},
    {AFX_IDS_SCMAXIMIZE, "ｳｨﾝﾄﾞｳを最大表示"},
    {AFX_IDS_SCNEXTWINDOW, "次のｳｨﾝﾄﾞｳに切り替える"},
    {AFX_IDS_SCPREVWINDOW, "前のｳｨﾝﾄﾞｳに切り替える"},
    {AFX_IDS_SCCLOSE, "作業中のｳｨﾝﾄﾞｳを閉じ、変更したﾌｧｲﾙの保存を指示"},
    {AFX_IDS_SCRESTORE, "ｳｨﾝﾄﾞｳを通常のｻｲｽﾞに戻す"},
    {AFX_IDS_SCTASKLIST, "ﾀｽｸ一覧をｱｸﾃｨﾌﾞにする"},
    {AFX_IDS_MDICHILD, "このｳｨﾝﾄﾞｳをｱｸﾃｨﾌﾞにする"},

    // File dialogs, printing and preview.
    {AFX_IDS_OPENFILE, "ﾌｧｲﾙを開く"},
    {AFX_IDS_SAVEFILE, "名前を付けて保存"},
    {AFX_IDS_ALLFILTER, "すべてのﾌｧｲﾙ (*.*)"},
    {AFX_IDS_UNTITLED, "無題"},
    {AFX_IDS_SAVEFILECOPY, "ｺﾋﾟｰを保存"},
    {AFX_IDS_PREVIEW_CLOSE, "印刷ﾌﾟﾚﾋﾞｭｰを閉じる\nﾌﾟﾚﾋﾞｭｰを閉じる"},
    {AFX_IDS_UNNAMED_FILE, "名前のないﾌｧｲﾙ"},
    {AFX_IDS_HIDE, "隠す(&H)"},
    {AFX_IDS_MEMORY_EXCEPTION, "ﾒﾓﾘが不足しています。"},
    {AFX_IDS_PRINTONPORT, "%1 に接続"},
    {AFX_IDS_ONEPAGE, "1 ﾍﾟｰｼﾞ(&O)"},
    {AFX_IDS_TWOPAGE, "2 ﾍﾟｰｼﾞ(&T)"},
    {AFX_IDS_PRINTPAGENUM, "%u ﾍﾟｰｼﾞ"},
    {AFX_IDS_PREVIEWPAGEDESC, "%u ﾍﾟｰｼﾞ\n%u - %u ﾍﾟｰｼﾞ\n"},
    {AFX_IDS_PRINTDEFAULTEXT, "prn"},
    {AFX_IDS_PRINTDEFAULT, "Output.prn"},
    {AFX_IDS_PRINTFILTER, "ﾌﾟﾘﾝﾀ ﾌｧｲﾙ (*.prn)|*.prn|すべてのﾌｧｲﾙ (*.*)|*.*||"},
    {AFX_IDS_PRINTCAPTION, "ﾌｧｲﾙへ出力"},
    {AFX_IDS_PRINTTOFILE, "%1 へ出力"},

    // Prompts and messages.
    {AFX_IDP_INVALID_FILENAME, "ﾌｧｲﾙ名が正しくありません。"},
    {AFX_IDP_FAILED_TO_OPEN_DOC, "ﾄﾞｷｭﾒﾝﾄを開けませんでした。"},
    {AFX_IDP_FAILED_TO_SAVE_DOC, "ﾄﾞｷｭﾒﾝﾄを保存できませんでした。"},
    {AFX_IDP_ASK_TO_SAVE, "%1 への変更を保存しますか？"},
    {AFX_IDP_FAILED_TO_CREATE_DOC, "空のﾄﾞｷｭﾒﾝﾄの作成に失敗しました。"},
    {AFX_IDP_FILE_TOO_LARGE, "ﾌｧｲﾙが大きすぎて開けません。"},
    {AFX_IDP_FAILED_TO_START_PRINT, "印刷を開始できませんでした。"},
    {AFX_IDP_FAILED_TO_LAUNCH_HELP, "ﾍﾙﾌﾟを起動できませんでした。"},
    {AFX_IDP_INTERNAL_FAILURE, "ｱﾌﾟﾘｹｰｼｮﾝの内部でｴﾗｰが発生しました。"},
    {AFX_IDP_COMMAND_FAILURE, "ｺﾏﾝﾄﾞを実行できませんでした。"},
    {AFX_IDP_FAILED_MEMORY_ALLOC, "ﾒﾓﾘが不足しているため、操作を実行できません。"},
    {AFX_IDP_PARSE_INT, "整数を入力してください。"},
    {AFX_IDP_PARSE_REAL, "数値を入力してください。"},
    {AFX_IDP_PARSE_INT_RANGE, "%1 から %2 迄の整数を入力してください。"},
    {AFX_IDP_PARSE_REAL_RANGE, "%1 と %2 の間の数値を入力してください。"},
    {AFX_IDP_PARSE_STRING_SIZE, "%1 文字以内で入力してください。"},
    {AFX_IDP_PARSE_RADIO_BUTTON, "ﾎﾞﾀﾝを 1 つ選択してください。"},
    {AFX_IDP_PARSE_BYTE, "0 と 255 の間の整数を入力してください。"},
    {AFX_IDP_PARSE_UINT, "0 以上の整数を入力してください。"},

    // File errors; %1 is the file name.
    {AFX_IDP_FILE_NONE, "%1 の処理でｴﾗｰは発生しませんでした。"},
    {AFX_IDP_FILE_GENERIC, "%1 へのｱｸｾｽ中に予期しないｴﾗｰが発生しました。"},
    {AFX_IDP_FILE_NOT_FOUND, "%1 が見つかりません。"},
    {AFX_IDP_FILE_BAD_PATH, "%1 のﾊﾟｽが正しくありません。"},
    {AFX_IDP_FILE_TOO_MANY_OPEN, "開いているﾌｧｲﾙが多すぎるため、%1 を開けません。"},
    {AFX_IDP_FILE_ACCESS_DENIED, "%1 へのｱｸｾｽが拒否されました。"},
    {AFX_IDP_FILE_INVALID_FILE, "%1 に正しくないﾌｧｲﾙ ﾊﾝﾄﾞﾙが使われました。"},
    {AFX_IDP_FILE_REMOVE_CURRENT, "%1 は作業中のﾃﾞｨﾚｸﾄﾘなので削除できません。"},
    {AFX_IDP_FILE_DIR_FULL, "ﾃﾞｨﾚｸﾄﾘがいっぱいのため、%1 を作成できません。"},
    {AFX_IDP_FILE_BAD_SEEK, "%1 の読み書き位置を移動できませんでした。"},
    {AFX_IDP_FILE_HARD_IO, "%1 へのｱｸｾｽ中にﾊｰﾄﾞｳｪｱの入出力ｴﾗｰが発生しました。"},
    {AFX_IDP_FILE_SHARING, "%1 は他のﾌﾟﾛｸﾞﾗﾑが使用中のため、ｱｸｾｽできません。"},
    {AFX_IDP_FILE_LOCKING, "%1 はﾛｯｸされているため、ｱｸｾｽできません。"},
    {AFX_IDP_FILE_DISKFULL, "ﾃﾞｨｽｸがいっぱいのため、%1 に書き込めません。"},
    {AFX_IDP_FILE_EOF, "%1 の終わりを越えて読み込もうとしました。"},

    // Find and replace.
    {IDS_FIND_NOT_FOUND, "「%1」が見つかりません。"},
};

constexpr bool IsSorted() {
    for (size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id) return false;
    return true;
}
static_assert(IsSorted(), "the string table must be sorted by id without duplicates");

}  // namespace

const char* FindString(unsigned id) {
    const auto* end = std::end(kStrings);
    const auto* it = std::lower_bound(std::begin(kStrings), end, id,
                                      [](const StringDef& s, unsigned key) { return s.id < key; });
    return it != end && it->id == id ? it->text : nullptr;
}

QString LoadString(unsigned id) {
    const char* text = FindString(id);
    return text ? QString::fromUtf8(text) : QString();
}
