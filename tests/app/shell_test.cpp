// The running editor: command state along the route, menus, toolbar, accelerators,
// titles, the status bar and the window commands.
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <set>

#include "AppFixture.h"
#include "editor/ViewSettings.h"
#include "framework/ControlBars.h"
#include "framework/Dialog.h"
#include "framework/FindReplaceDialog.h"
#include "framework/Profile.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

const std::vector<unsigned> kAllCommands = {ID_FILE_NEW,         ID_FILE_OPEN,
                                            ID_FILE_CLOSE,       ID_FILE_SAVE,
                                            ID_FILE_SAVE_AS,     ID_FILE_PRINT_SETUP,
                                            ID_FILE_PRINT,       ID_FILE_PRINT_PREVIEW,
                                            ID_APP_EXIT,         ID_EDIT_UNDO,
                                            ID_EDIT_CUT,         ID_EDIT_COPY,
                                            ID_EDIT_PASTE,       ID_EDIT_SELECT_ALL,
                                            ID_EDIT_FIND,        ID_EDIT_REPLACE,
                                            ID_EDIT_REPEAT,      ID_EDIT_CLEAR,
                                            ID_VIEW_TOOLBAR,     ID_VIEW_STATUS_BAR,
                                            ID_WINDOW_NEW,       ID_WINDOW_CASCADE,
                                            ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT,
                                            ID_WINDOW_ARRANGE,   ID_HELP,
                                            ID_APP_ABOUT,        ID_NEXT_PANE,
                                            ID_PREV_PANE,        ID_SPEAK,
                                            ID_SPEAK_STOP,       ID_FONT_SETTING,
                                            ID_SPEECH_SETTING,   ID_WORD_REGISTER,
                                            ID_WORD_WRAP,        ID_PRINTER_FONT,
                                            ID_PAGE_LAYOUT,      ID_SPEAK_FROM_CARET,
                                            ID_SPEAK_SELECTION,  ID_SPEAK_CONTINUE,
                                            ID_UNKNOWN_WORDS,    ID_AUTO_KANJI,
                                            ID_PRONOUNCE,        ID_DICTIONARY_EDITOR};

const std::set<unsigned> kAlwaysEnabled = {ID_FILE_NEW,       ID_FILE_OPEN, ID_FILE_PRINT_SETUP,
                                           ID_APP_EXIT,       ID_APP_ABOUT, ID_VIEW_TOOLBAR,
                                           ID_VIEW_STATUS_BAR};
const std::set<unsigned> kWithDocument = {
    ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_WINDOW_NEW, ID_WINDOW_CASCADE,
    ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT, ID_WINDOW_ARRANGE,
    // the editor view's own commands
    ID_SPEAK, ID_SPEAK_STOP, ID_FONT_SETTING, ID_WORD_WRAP, ID_HELP, ID_FILE_PRINT,
    ID_FILE_PRINT_PREVIEW, ID_PRINTER_FONT, ID_SPEAK_FROM_CARET, ID_SPEAK_CONTINUE,
    ID_SPEECH_SETTING, ID_WORD_REGISTER, ID_PAGE_LAYOUT, ID_UNKNOWN_WORDS, ID_AUTO_KANJI,
    ID_PRONOUNCE, ID_DICTIONARY_EDITOR};

std::set<unsigned> Union(std::initializer_list<std::set<unsigned>> sets) {
    std::set<unsigned> all;
    for (const auto& s : sets) all.insert(s.begin(), s.end());
    return all;
}

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

class ShellTest : public AppFixture {
protected:
    void SetClipboard(const QString& text) {
        if (text.isNull())
            QApplication::clipboard()->setMimeData(new QMimeData);
        else
            QApplication::clipboard()->setText(text);
        QApplication::processEvents();
    }

    void ExpectEnabledExactly(const std::set<unsigned>& enabled) {
        for (unsigned id : kAllCommands) {
            SCOPED_TRACE(id);
            EXPECT_EQ(Main()->IsCommandEnabled(id), enabled.count(id) == 1);
        }
    }
};

TEST_F(ShellTest, CommandStateFollowsTheRoute) {
    struct Case {
        const char* name;
        bool document;
        const char* text;
        bool select;
        const char* clipboard;
        std::set<unsigned> enabled;
    };
    const std::vector<Case> cases = {
        {"no document", false, nullptr, false, nullptr, kAlwaysEnabled},
        {"no document, clipboard text", false, nullptr, false, "x", kAlwaysEnabled},
        {"empty document", true, nullptr, false, nullptr, Union({kAlwaysEnabled, kWithDocument})},
        {"text, no selection", true, "abc", false, nullptr,
         Union({kAlwaysEnabled,
                kWithDocument,
                {ID_EDIT_UNDO, ID_EDIT_SELECT_ALL, ID_EDIT_FIND, ID_EDIT_REPLACE}})},
        {"text selected", true, "abc", true, nullptr,
         Union({kAlwaysEnabled,
                kWithDocument,
                {ID_EDIT_UNDO, ID_EDIT_SELECT_ALL, ID_EDIT_FIND, ID_EDIT_REPLACE, ID_EDIT_CUT,
                 ID_EDIT_COPY, ID_EDIT_CLEAR, ID_SPEAK_SELECTION}})},
        {"clipboard text", true, nullptr, false, "pasted",
         Union({kAlwaysEnabled, kWithDocument, {ID_EDIT_PASTE}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Start(c.document ? QStringList() : QStringList()));
        if (!c.document) {
            ActiveDoc()->OnCloseDocument();
            ASSERT_EQ(DocumentCount(), 0);
        }
        SetClipboard(c.clipboard ? Text(c.clipboard) : QString());
        if (c.text) Type(Text(c.text));
        if (c.select) ActiveEdit()->selectAll();
        ExpectEnabledExactly(c.enabled);
        messages.answers.assign(4, IDNO);
        app->CloseAllDocuments(true);
        app.reset();
    }
}

TEST_F(ShellTest, ToolbarButtonsFollowTheStateWhenIdle) {
    ASSERT_TRUE(Start());
    SetClipboard(QString());
    CToolBar* bar = Main()->GetToolBar();
    ASSERT_NE(bar, nullptr);
    auto enabledSlots = [&] {
        Main()->OnIdleUpdateCmdUI();
        std::vector<int> result;
        for (int i = 0; i < static_cast<int>(bar->Commands().size()); ++i)
            if (bar->Commands()[i] && bar->ButtonAction(i)->isEnabled()) result.push_back(i + 1);
        return result;
    };
    // One untitled document: new, open, save, print, speak, stop, speed, word
    // registration, the three window buttons, font and help.
    EXPECT_EQ(enabledSlots(), (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9, 15, 16, 17, 19, 23}));
    Type(QStringLiteral("abc"));
    ActiveEdit()->selectAll();
    EXPECT_EQ(enabledSlots(),
              (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 15, 16, 17, 19, 20, 21, 23}));
    messages.answers = {IDNO};
    ActiveDoc()->OnFileClose();
    EXPECT_EQ(enabledSlots(), (std::vector<int>{1, 2}));
}

TEST_F(ShellTest, ToolbarHasItsButtonsWithImagesTipsAndPrompts) {
    ASSERT_TRUE(Start());
    CToolBar* bar = Main()->GetToolBar();
    const ToolbarDef* def = FindToolbar(IDR_MAINFRAME);
    ASSERT_NE(def, nullptr);
    ASSERT_EQ(bar->Commands().size(), static_cast<size_t>(def->count));
    for (int i = 0; i < def->count; ++i) {
        SCOPED_TRACE(i + 1);
        QAction* action = bar->ButtonAction(i);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(bar->Commands()[i], def->commands[i]);
        EXPECT_EQ(action->isSeparator(), def->commands[i] == 0);
        if (def->commands[i] == 0) continue;
        EXPECT_FALSE(action->icon().isNull());
        QString strings = LoadString(def->commands[i]);
        EXPECT_EQ(action->statusTip(), strings.section('\n', 0, 0));
        EXPECT_EQ(action->toolTip(), strings.section('\n', 1, 1));
    }
    EXPECT_EQ(bar->ButtonAction(5)->toolTip(), Text("ミュルモ スタート ！！"));
    EXPECT_EQ(bar->ButtonAction(5)->statusTip(), Text("テキスト読み上げを開始します。"));
    EXPECT_EQ(bar->GetBarStyle() & 0x74u, 0x74u);
    EXPECT_EQ(bar->allowedAreas(), Qt::AllToolBarAreas);
    EXPECT_TRUE(bar->isFloatable());
    EXPECT_TRUE(bar->isMovable());
    EXPECT_EQ(Main()->toolBarArea(bar), Qt::TopToolBarArea);
}

TEST_F(ShellTest, MenusAreBuiltFromTheResources) {
    ASSERT_TRUE(Start());
    for (unsigned menuId : {128u, 129u}) {
        SCOPED_TRACE(menuId);
        const MenuDef* def = FindMenu(menuId);
        ASSERT_NE(def, nullptr);
        std::vector<QMenu*> menus = Main()->Menus(menuId);
        int popup = -1, item = 0;
        for (int i = 0; i < def->count; ++i) {
            const MenuItemDef& entry = def->items[i];
            if (entry.level == 0) {
                ++popup;
                item = 0;
                ASSERT_LT(popup, static_cast<int>(menus.size()));
                EXPECT_EQ(menus[popup]->title(), Text(entry.text));
                continue;
            }
            QList<QAction*> actions = menus[popup]->actions();
            ASSERT_LT(item, actions.size());
            QAction* action = actions[item++];
            if (!entry.text) {
                EXPECT_TRUE(action->isSeparator());
                continue;
            }
            EXPECT_EQ(action->text(), Text(entry.text));
            EXPECT_EQ(action->property("murmoCommand").toUInt(), entry.id);
        }
        EXPECT_EQ(popup + 1, static_cast<int>(menus.size()));
    }
}

TEST_F(ShellTest, MenuBarSwitchesWithTheDocuments) {
    auto titles = [this] {
        QStringList t;
        for (QAction* a : Main()->menuBar()->actions()) t << a->text();
        return t;
    };
    ASSERT_TRUE(Start());
    EXPECT_EQ(Main()->CurrentMenuId(), 129u);
    EXPECT_EQ(titles().size(), 8);
    EXPECT_EQ(titles().value(3), Text("ミュルモ(&T)"));
    ActiveDoc()->OnFileClose();
    EXPECT_EQ(Main()->CurrentMenuId(), 128u);
    EXPECT_EQ(titles(), (QStringList{Text("ﾌｧｲﾙ(&F)"), Text("表示(&V)"), Text("ﾍﾙﾌﾟ(&H)")}));
    Main()->SendCommand(ID_FILE_NEW);
    EXPECT_EQ(Main()->CurrentMenuId(), 129u);
}

TEST_F(ShellTest, RecentFilesInTheFileMenu) {
    ASSERT_TRUE(Start());
    QMenu* file = Main()->Menus(129).front();
    auto recentTexts = [&] {
        emit file->aboutToShow();
        QStringList texts;
        for (QAction* a : file->actions())
            if (a->isVisible() && a->property("murmoCommand").toUInt() >= ID_FILE_MRU_FILE1 &&
                a->property("murmoCommand").toUInt() <= ID_FILE_MRU_FILE4)
                texts << a->text() + (a->isEnabled() ? "" : " (grey)");
        return texts;
    };
    EXPECT_EQ(recentTexts(), QStringList{Text("最新のﾌｧｲﾙ (grey)")});
    QString longName = Path("a-rather-long-file-name-here.txt");
    QDir(Path("")).mkpath("a-long-folder-name/inner");
    const QString shortName = Path("a-long-folder-name/inner/short.txt");
    ASSERT_TRUE(WriteAll(shortName, "x"));
    ASSERT_TRUE(WriteAll(longName, "y"));
    app->OpenDocumentFile(longName);
    app->OpenDocumentFile(shortName);
    QStringList texts = recentTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith("&1 /.../")) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].endsWith("/inner/short.txt"));
    EXPECT_LE(texts[0].size() - 3, 30);
    EXPECT_EQ(texts[1], "&2 a-rather-long-file-name-here.txt");
    // Choosing an entry of a file that has gone away drops it from the list.
    QFile::remove(shortName);
    app->CloseAllDocuments(true);
    EXPECT_TRUE(Main()->SendCommand(ID_FILE_MRU_FILE1));
    EXPECT_EQ(DocumentCount(), 0);
    EXPECT_EQ(app->RecentFileList()->Files(), QStringList{longName});
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(ShellTest, AcceleratorsSendTheirCommands) {
    ASSERT_TRUE(Start());
    const AccelTableDef* table = FindAccelTable(IDR_MAINFRAME);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->count, 14);
    // Every entry is a shortcut of the main window.
    for (int i = 0; i < table->count; ++i) {
        QKeySequence key(QKeyCombination::fromCombined(table->entries[i].key));
        SCOPED_TRACE(key.toString().toStdString());
        bool found = false;
        for (QAction* a : Main()->actions()) found |= a->shortcut() == key;
        EXPECT_TRUE(found);
    }
    auto press = [this](QKeyCombination key) {
        for (QAction* a : Main()->actions())
            if (a->shortcut() == QKeySequence(key)) a->trigger();
        QApplication::processEvents();
    };
    Type(QStringLiteral("abc"));
    press(Qt::ALT | Qt::Key_Backspace);
    EXPECT_EQ(ActiveEdit()->GetText(), QString());
    QApplication::clipboard()->setText(QStringLiteral("xyz"));
    press(Qt::SHIFT | Qt::Key_Insert);
    EXPECT_EQ(ActiveEdit()->GetText(), QStringLiteral("xyz"));
    ActiveEdit()->selectAll();
    press(Qt::SHIFT | Qt::Key_Delete);
    EXPECT_EQ(ActiveEdit()->GetText(), QString());
    press(Qt::Key_F6);
    press(Qt::SHIFT | Qt::Key_F6);
    EXPECT_EQ(WindowCount(), 1);
    press(Qt::CTRL | Qt::Key_N);
    EXPECT_EQ(DocumentCount(), 2);
    // Keys of commands that are disabled do nothing.
    app->CloseAllDocuments(true);
    press(Qt::CTRL | Qt::Key_S);
    press(Qt::CTRL | Qt::Key_P);
    EXPECT_TRUE(fileDialogs.empty());
    EXPECT_EQ(DocumentCount(), 0);
}

TEST_F(ShellTest, TitlesAndCaption) {
    const QString caption = Text("ミュルモ Win95 Ver5.1");
    ASSERT_TRUE(Start());
    EXPECT_EQ(ActiveDoc()->GetTitle(), Text("無題  1"));
    EXPECT_EQ(ShownTitle(*Main()), caption + " - " + Text("無題  1"));
    ASSERT_TRUE(WriteAll(Path("opened.txt"), "text"));
    app->OpenDocumentFile(Path("opened.txt"));
    EXPECT_EQ(ShownTitle(*Main()), caption + " - opened.txt");
    Main()->SendCommand(ID_FILE_NEW);
    EXPECT_EQ(ActiveDoc()->GetTitle(), Text("無題  2"));
    // A maximised window's title is shown in brackets by the MDI area, as on Windows.
    Main()->MDIGetActive()->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(ShownTitle(*Main()), caption + " - [" + Text("無題  2") + "]");
    Main()->MDIGetActive()->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(ShownTitle(*Main()), caption + " - " + Text("無題  2"));
    Main()->SendCommand(ID_WINDOW_NEW);
    EXPECT_EQ(ShownTitle(*Main()->MDIGetActive()), Text("無題  2:2"));
    EXPECT_EQ(ShownTitle(*Main()), caption + " - " + Text("無題  2:2"));
    app->CloseAllDocuments(true);
    EXPECT_EQ(ShownTitle(*Main()), caption);
}

TEST_F(ShellTest, SecondWindowShowsAndEditsTheSameText) {
    ASSERT_TRUE(WriteAll(Path("shared.txt"), "first\r\n"));
    ASSERT_TRUE(Start({Path("shared.txt")}));
    CMDIChildWnd* first = Main()->MDIGetActive();
    ASSERT_TRUE(Main()->SendCommand(ID_WINDOW_NEW));
    CMDIChildWnd* second = Main()->MDIGetActive();
    ASSERT_NE(first, second);
    auto* secondEdit = dynamic_cast<CEditView*>(second->GetActiveView())->GetEditCtrl();
    auto* firstEdit = dynamic_cast<CEditView*>(first->GetActiveView())->GetEditCtrl();
    EXPECT_EQ(secondEdit->GetText(), QStringLiteral("first\n"));
    EXPECT_EQ(ShownTitle(*first), "shared.txt:1");
    secondEdit->moveCursor(QTextCursor::End);
    secondEdit->insertPlainText(Text("二番目"));
    EXPECT_EQ(firstEdit->GetText(), Text("first\n二番目"));
    EXPECT_TRUE(ActiveDoc()->IsModified());
    // Closing one window of two asks nothing and leaves the document open.
    first->OnClose();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(ShownTitle(*second), "shared.txt*");
    ASSERT_TRUE(Main()->SendCommand(ID_FILE_SAVE));
    EXPECT_EQ(ReadAll(Path("shared.txt")), QByteArray("first\r\n\x93\xf1\x94\xd4\x96\xda"));
}

TEST_F(ShellTest, ClosingAChildWindowClosesItsDocument) {
    ASSERT_TRUE(Start());
    Type("x");
    messages.answers = {IDCANCEL, IDNO};
    Main()->MDIGetActive()->close();
    QApplication::processEvents();
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(DocumentCount(), 1);
    Main()->MDIGetActive()->close();
    QApplication::processEvents();
    EXPECT_EQ(DocumentCount(), 0);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(Main()->CurrentMenuId(), 128u);
}

TEST_F(ShellTest, WindowCommandsArrangeTheChildren) {
    ASSERT_TRUE(Start());
    Main()->resize(900, 700);
    Main()->SendCommand(ID_FILE_NEW);
    QApplication::processEvents();
    std::vector<CMDIChildWnd*> children = Main()->Children();
    ASSERT_EQ(children.size(), 2u);
    Main()->SendCommand(ID_WINDOW_TILE_HORZ);
    EXPECT_EQ(children[0]->geometry().left(), children[1]->geometry().left());
    EXPECT_LT(children[0]->geometry().bottom(), children[1]->geometry().top() + 1);
    Main()->SendCommand(ID_WINDOW_TILE_VERT);
    EXPECT_EQ(children[0]->geometry().top(), children[1]->geometry().top());
    EXPECT_LT(children[0]->geometry().right(), children[1]->geometry().left() + 1);
    Main()->SendCommand(ID_WINDOW_CASCADE);
    EXPECT_NE(children[0]->geometry().topLeft(), children[1]->geometry().topLeft());
    // The window menu lists the open windows.
    QMenu* windowMenu = Main()->Menus(129)[6];
    emit windowMenu->aboutToShow();
    QStringList listed;
    for (QAction* a : windowMenu->actions())
        if (a->property("murmoWindowItem").toBool() && !a->isSeparator()) listed << a->text();
    EXPECT_EQ(listed, (QStringList{Text("&1 無題  1"), Text("&2 無題  2")}));
}

TEST_F(ShellTest, BarsShowAndHideWithCheckMarks) {
    ASSERT_TRUE(Start());
    for (unsigned id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        SCOPED_TRACE(id);
        QWidget* bar = id == ID_VIEW_TOOLBAR ? static_cast<QWidget*>(Main()->GetToolBar())
                                             : static_cast<QWidget*>(Main()->GetStatusBar());
        EXPECT_EQ(Main()->CommandCheck(id), 1);
        Main()->SendCommand(id);
        EXPECT_TRUE(bar->isHidden());
        EXPECT_EQ(Main()->CommandCheck(id), 0);
        Main()->OnIdleUpdateCmdUI();
        for (QAction* a : Main()->ActionsFor(id)) EXPECT_FALSE(a->isChecked());
        Main()->SendCommand(id);
        EXPECT_FALSE(bar->isHidden());
    }
}

namespace {
int g_lockState = 0;
int FakeKeyState(unsigned id) {
    return id == ID_INDICATOR_CAPS ? g_lockState : -1;
}
}  // namespace

TEST_F(ShellTest, StatusBarPromptsIdleTextAndIndicators) {
    ASSERT_TRUE(Start());
    CStatusBar* bar = Main()->GetStatusBar();
    EXPECT_EQ(bar->MessageText(), Text("ﾚﾃﾞｨ"));
    QAction* save = Main()->ActionsFor(ID_FILE_SAVE).front();
    save->hover();
    EXPECT_EQ(bar->MessageText(), Text("作業中のﾌｧｲﾙを保存"));
    emit Main()->Menus(129).front()->aboutToHide();
    EXPECT_EQ(bar->MessageText(), Text("ﾚﾃﾞｨ"));

    auto* previous = CStatusBar::s_keyState;
    CStatusBar::s_keyState = &FakeKeyState;
    g_lockState = 1;
    bar->UpdateIndicators();
    EXPECT_EQ(bar->IndicatorText(ID_INDICATOR_CAPS), "CAP");
    EXPECT_EQ(bar->IndicatorText(ID_INDICATOR_NUM), "");
    g_lockState = 0;
    bar->UpdateIndicators();
    EXPECT_EQ(bar->IndicatorText(ID_INDICATOR_CAPS), "");
    CStatusBar::s_keyState = previous;
}

TEST_F(ShellTest, AboutBoxShowsDialog100) {
    ASSERT_TRUE(Start());
    std::vector<QString> texts;
    QString dictionary;
    unsigned defaultId = 0;
    QString credits;
    bool creditsInside = false;
    std::set<qreal> creditSizes;  // 0: the dialog's
    CDialog::s_modalHook = [&](CDialog& dlg) {
        for (QLabel* label : dlg.GetSafeHwnd()->findChildren<QLabel*>()) {
            if (label->objectName() == QStringLiteral("dictionaryPath"))
                dictionary = label->toolTip();
            else if (!label->text().isEmpty())
                texts.push_back(label->text());
        }
        if (auto* browser =
                dlg.GetSafeHwnd()->findChild<QTextBrowser*>(QStringLiteral("Credits"))) {
            credits = browser->toPlainText();
            creditsInside = dlg.GetSafeHwnd()->rect().contains(browser->geometry());
            // Every piece of the notices, headings too, in the application's font size,
            // as the dictionary's line (the dialog's own font is the title's size).
            const qreal size = QApplication::font().pointSizeF();
            for (QTextBlock block = browser->document()->begin(); block.isValid();
                 block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it)
                    creditSizes.insert(it.fragment().charFormat().font().pointSizeF() == size
                                           ? 0.0
                                           : it.fragment().charFormat().font().pointSizeF());
        }
        defaultId = dlg.DefaultButton();
        EXPECT_EQ(dlg.GetSafeHwnd()->windowTitle(), Text("ﾊﾞｰｼﾞｮﾝ情報"));
        dlg.PressButton(IDOK);
    };
    EXPECT_TRUE(Main()->SendCommand(ID_APP_ABOUT));
    CDialog::s_modalHook = nullptr;
    EXPECT_EQ(texts, std::vector<QString>{Text("ミュルモ Win95 Version 5.1")});
    EXPECT_EQ(defaultId, 1u);
    // Which dictionary is in use: with none in the current folder, the user's own.
    EXPECT_EQ(dictionary, QStringLiteral("辞書: ") + qEnvironmentVariable("XDG_DATA_HOME") +
                              QStringLiteral("/murmo/MURM.DIC (ユーザーの辞書)"));
    // Below the template: the MeCab dictionary that reads (the one the tests pin), then
    // MeCab and the IPA dictionary, the dictionaries of English words and the libraries of
    // the audio export, with the notices their terms ask.
    EXPECT_TRUE(creditsInside);
    EXPECT_EQ(creditSizes, std::set<qreal>{0.0});
    // The version first, as --version tells it.
    const QString version = QStringLiteral("murmo (ミュルモ) 1.0.0.1\n");
    ASSERT_TRUE(credits.startsWith(version)) << credits.left(80).toStdString();
    credits = credits.mid(version.size());
    EXPECT_TRUE(credits.startsWith(QStringLiteral("読みの候補を出す MeCab の辞書: IPA 辞書 (") +
                                   qEnvironmentVariable("MURMO_MECAB_DICTIONARY") +
                                   QStringLiteral(")")))
        << credits.left(80).toStdString();
    for (const char* part :
         {"MeCab", "Taku Kudo", "Nippon Telegraph and Telephone Corporation", "BSD", "IPA 辞書",
          "Nara Institute of Science and Technology", "NO WARRANTY", "SKK-JISYO.L",
          "CMU Pronouncing Dictionary", "University of Edinburgh", "libsndfile", "TagLib", "LAME"})
        EXPECT_TRUE(credits.contains(Text(part))) << part;
}

// The MeCab dictionary of the window: the command line's over the profile's, and the
// About box says which one it is (here, that it cannot be read).
TEST_F(ShellTest, TheCommandLineOrTheProfileNamesTheMecabDictionary) {
    auto credits = [this] {
        QString text;
        CDialog::s_modalHook = [&](CDialog& dlg) {
            if (auto* browser =
                    dlg.GetSafeHwnd()->findChild<QTextBrowser*>(QStringLiteral("Credits")))
                text = browser->toPlainText().section(u'\n', 1);  // after the version
            dlg.PressButton(IDOK);
        };
        EXPECT_TRUE(Main()->SendCommand(ID_APP_ABOUT));
        CDialog::s_modalHook = nullptr;
        return text;
    };
    TheProfile().WriteString(kViewSettingsSection, QStringLiteral("MeCab辞書"),
                             QStringLiteral("/nonexistent/profile-dic"));
    ASSERT_TRUE(Start());
    EXPECT_TRUE(
        credits().startsWith(QStringLiteral("読みの候補を出す MeCab の辞書: なし (MeCab の辞書 "
                                            "(/nonexistent/profile-dic) がありません)")));
    app->CloseAllDocuments(true);
    app = std::make_unique<CMURMOApp>();
    app->SetMecabDictionary("/nonexistent/option-dic");
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(credits().contains(QStringLiteral("(/nonexistent/option-dic)")));
}

TEST_F(ShellTest, DesktopKeysBesideTheAcceleratorTable) {
    ASSERT_TRUE(WriteAll(Path("keys.txt"), "one two one two"));
    ASSERT_TRUE(Start({Path("keys.txt")}));
    auto press = [this](QKeyCombination key) {
        int triggered = 0;
        for (QAction* a : Main()->actions())
            if (a->shortcut() == QKeySequence(key)) {
                a->trigger();
                ++triggered;
            }
        QApplication::processEvents();
        return triggered;
    };
    // Ctrl+F and Ctrl+H open the find and replace dialog.
    ASSERT_EQ(press(Qt::CTRL | Qt::Key_F), 1);
    ASSERT_NE(FindReplaceDialog::Current(), nullptr);
    EXPECT_EQ(FindReplaceDialog::Current()->mode(), FindReplaceDialog::Mode::Find);
    press(Qt::CTRL | Qt::Key_H);
    EXPECT_EQ(FindReplaceDialog::Current()->mode(), FindReplaceDialog::Mode::Replace);
    FindReplaceDialog::Current()->close();
    // F3 finds the next match, Shift+F3 the one before, whatever the last direction.
    FindReplaceDialog::Settings().findWhat = QStringLiteral("two");
    FindReplaceDialog::Settings().searchDown = false;
    press(Qt::Key_F3);
    EXPECT_EQ(ActiveEdit()->textCursor().selectionStart(), 4);
    press(Qt::Key_F3);
    EXPECT_EQ(ActiveEdit()->textCursor().selectionStart(), 12);
    press(Qt::SHIFT | Qt::Key_F3);
    EXPECT_EQ(ActiveEdit()->textCursor().selectionStart(), 4);
    // Ctrl+Y redoes what Ctrl+Z undid.
    ActiveEdit()->moveCursor(QTextCursor::End);
    Type(QStringLiteral("!"));
    press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(ActiveEdit()->GetText(), QStringLiteral("one two one two"));
    press(Qt::CTRL | Qt::Key_Y);
    EXPECT_EQ(ActiveEdit()->GetText(), QStringLiteral("one two one two!"));
    // F1 opens the manual.
    press(Qt::Key_F1);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    // Ctrl+W closes the document (asking to save it), Ctrl+Q ends the program.
    messages.answers = {IDNO};
    press(Qt::CTRL | Qt::Key_W);
    EXPECT_EQ(DocumentCount(), 0);
    Main()->SendCommand(ID_FILE_NEW);
    press(Qt::CTRL | Qt::Key_Q);
    EXPECT_FALSE(Main()->isVisible());
}
