// Dialogs built from the program's templates: tab stops and first focus, Enter on each
// kind of focus, push-like radio groups, DDX_Radio with none checked, what the edit
// boxes accept, and what a screen reader is told of the controls.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/Cp932.h"
#include "framework/Dialog.h"
#include "framework/DialogControls.h"
#include "framework/Font.h"
#include "framework/Gui.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"
#include "support/MessageRecorder.h"

namespace {

// Records what reaches the dialog instead of ending it.
class RecordingDlg : public CDialog {
public:
    using CDialog::CDialog;
    void OnOK() override { commands.push_back(IDOK); }
    void OnCancel() override { commands.push_back(IDCANCEL); }
    void OnCommand(unsigned id) override { commands.push_back(id); }
    std::vector<unsigned> commands;
};

class TemplateDialogTest : public ::testing::Test {
protected:
    void SetUp() override { InstallFontSubstitutions(); }
    void TearDown() override { CDialog::s_modalHook = nullptr; }
    // Runs the dialog with its window shown and active, so that focus and keys behave
    // as on a desktop.
    void Run(CDialog& dlg, const std::function<void(CDialog&)>& body) {
        CDialog::s_modalHook = [&](CDialog& d) {
            QDialog* window = d.GetSafeHwnd();
            window->show();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            body(d);
        };
        dlg.DoModal();
        CDialog::s_modalHook = nullptr;
    }
    MessageRecorder messages;
};

std::vector<unsigned> Ids(const CDialog& d, const std::vector<QWidget*>& widgets) {
    std::vector<unsigned> ids;
    for (QWidget* w : widgets)
        for (const DialogControl& c : d.Controls())
            if (c.widget == w) ids.push_back(c.item->id);
    return ids;
}

// Types text as a keyboard or an input method delivers it: one key event per character.
void Type(QWidget* w, const QString& text) {
    for (uint c : text.toUcs4()) {
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &release);
    }
}

unsigned FocusId(const CDialog& d) {
    std::vector<unsigned> ids = Ids(d, {QApplication::focusWidget()});
    return ids.empty() ? 0 : ids.front();
}

}  // namespace

TEST_F(TemplateDialogTest, TabMovesOnlyBetweenTheTabStopsOfTheTemplate) {
    struct Case {
        unsigned dialog;
        std::vector<unsigned> tabOrder;  // starting with the control that has the focus
    };
    const std::vector<Case> cases = {
        {IDD_ABOUTBOX, {IDOK}},
        {IDD_SPEECH_SETTING, {IDOK, IDCANCEL, IDC_SPEED}},
        // The hidden default button 1008 is a tab stop that Tab never reaches.
        {IDD_WORD_REGISTER,
         {IDOK, 1009, 1010, 1025, 1026, 1011, 1012, 1027, 1029, 1028, 1030, IDCANCEL}},
        {IDD_PAGE_LAYOUT, {IDOK, IDCANCEL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        RecordingDlg dlg(c.dialog);
        Run(dlg, [&](CDialog& d) {
            std::vector<unsigned> visited;
            for (size_t i = 0; i <= c.tabOrder.size(); ++i) {
                visited.push_back(FocusId(d));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            std::vector<unsigned> expected = c.tabOrder;
            expected.push_back(c.tabOrder.front());  // and round again
            EXPECT_EQ(visited, expected);
            // Backwards as well, from the second tab stop round the start.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(FocusId(d), c.tabOrder.back());
        });
    }
}

TEST_F(TemplateDialogTest, EnterPressesTheFocusedPushButtonOrElseTheDefaultButton) {
    struct Case {
        unsigned dialog;
        unsigned focus;
        unsigned pressed;
    };
    const std::vector<Case> cases = {
        {IDD_SPEECH_SETTING, IDOK, IDOK},
        {IDD_SPEECH_SETTING, IDCANCEL, IDCANCEL},  // not the default button
        {IDD_SPEECH_SETTING, IDC_SPEED, IDOK},
        {IDD_SPEECH_SETTING, IDC_REPEAT_ON, IDOK},  // a push-like radio is no push button
        {IDD_SPEECH_SETTING, IDC_SPEED_SPIN, IDOK},
        {IDD_WORD_REGISTER, IDOK, IDOK},
        {IDD_WORD_REGISTER, IDCANCEL, IDCANCEL},
        {IDD_WORD_REGISTER, 1009, IDC_WORD_DUMMY},  // the hidden default button
        {IDD_WORD_REGISTER, 1030, IDC_WORD_DUMMY},
        {IDD_WORD_REGISTER, IDC_WORD_ROW_NUMBER[2], IDC_WORD_DUMMY},
        {IDD_WORD_REGISTER, IDC_WORD_SCROLL, IDC_WORD_DUMMY},
        {IDD_PAGE_LAYOUT, IDCANCEL, IDCANCEL},
        {IDD_PAGE_LAYOUT, IDC_DATE_OFF, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dialog << " focus " << c.focus);
        RecordingDlg dlg(c.dialog);
        Run(dlg, [&](CDialog& d) {
            QWidget* target = d.GetDlgItem(c.focus);
            ASSERT_NE(target, nullptr);
            target->setFocus(Qt::MouseFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), target);
            QTest::keyClick(target, Qt::Key_Return);
        });
        EXPECT_EQ(dlg.commands, std::vector<unsigned>{c.pressed});
    }
}

TEST_F(TemplateDialogTest, EnterWithoutADefaultButtonIsOk) {
    const DialogItemDef items[] = {
        {"EDIT", "", 100, 5, 5, 40, 12, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0},
        {"BUTTON", "閉じる", 101, 5, 20, 40, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0},
    };
    const DialogTemplateDef tmpl = {9998, "試験", "ＭＳ ゴシック", 9, 0, 0, 60, 40, 0, items, 2};
    RecordingDlg dlg(&tmpl);
    Run(dlg, [&](CDialog& d) {
        EXPECT_EQ(FocusId(d), 100u);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(dlg.commands, std::vector<unsigned>{IDOK});
}

TEST_F(TemplateDialogTest, PushLikeRadiosStayDownOnePerGroup) {
    // Dialog 134: three groups of ON and OFF; each click, then the six buttons' states.
    const std::vector<unsigned> buttons = {IDC_FILENAME_ON, IDC_FILENAME_OFF, IDC_DATE_ON,
                                           IDC_DATE_OFF,    IDC_PAGE_ON,      IDC_PAGE_OFF};
    struct Step {
        unsigned click;
        const char* down;  // one letter per button: 1 checked, 0 not
    };
    const std::vector<Step> steps = {
        {IDC_FILENAME_ON, "100000"}, {IDC_FILENAME_OFF, "010000"}, {IDC_FILENAME_OFF, "010000"},
        {IDC_DATE_ON, "011000"},     {IDC_PAGE_OFF, "011001"},     {IDC_PAGE_ON, "011010"},
        {IDC_FILENAME_ON, "101010"}, {IDC_DATE_OFF, "100110"},
    };
    RecordingDlg dlg(IDD_PAGE_LAYOUT);
    Run(dlg, [&](CDialog& d) {
        for (unsigned id : buttons) {
            auto* b = d.GetDlgItemAs<QPushButton>(id);
            ASSERT_NE(b, nullptr) << id;
            EXPECT_TRUE(b->isCheckable()) << id;
            EXPECT_FALSE(b->isChecked()) << id;
        }
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << "click " << step.click);
            QTest::mouseClick(d.GetDlgItem(step.click), Qt::LeftButton);
            std::string down;
            for (unsigned id : buttons) down += d.IsDlgButtonChecked(id) ? '1' : '0';
            EXPECT_EQ(down, step.down);
        }
    });
    // Every click is also the button's command.
    EXPECT_EQ(dlg.commands.size(), steps.size());
}

namespace {

class RepeatDlg : public CDialog {
public:
    RepeatDlg() : CDialog(IDD_SPEECH_SETTING) {}
    void DoDataExchange(CDataExchange* pDX) override { DDX_Radio(pDX, IDC_REPEAT_ON, m_choice); }
    int m_choice = -1;
};

}  // namespace

TEST_F(TemplateDialogTest, RadioExchangeShowsAndReadsNoneChecked) {
    struct Case {
        int before;        // written by the initialisation
        unsigned click;    // 0: none
        int written;       // written again afterwards
        const char* down;  // ON, OFF after writing
        int read;
    };
    const std::vector<Case> cases = {
        {-1, 0, -1, "00", -1},
        {0, 0, 0, "10", 0},
        {1, 0, 1, "01", 1},
        {1, IDC_REPEAT_ON, 99, "10", 0},  // 99: no write, the click stands
        {0, 0, -1, "00", -1},             // a checked group cleared again
        {1, IDC_REPEAT_OFF, -1, "00", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " " << c.click << " " << c.written);
        RepeatDlg dlg;
        dlg.m_choice = c.before;
        CDialog::s_modalHook = [&](CDialog& d) {
            if (c.click) d.PressButton(c.click);
            if (c.written != 99) {
                dlg.m_choice = c.written;
                d.UpdateData(false);
            }
            std::string down;
            for (unsigned id : {IDC_REPEAT_ON, IDC_REPEAT_OFF})
                down += d.IsDlgButtonChecked(id) ? '1' : '0';
            EXPECT_EQ(down, c.down);
            dlg.m_choice = 42;
            EXPECT_TRUE(d.UpdateData(true));
            EXPECT_EQ(dlg.m_choice, c.read);
        };
        dlg.DoModal();
    }
}

TEST_F(TemplateDialogTest, EditBoxesTakeCodePage932AndBoxesWithoutScrollingTheirWidth) {
    RecordingDlg dlg(IDD_WORD_REGISTER);
    Run(dlg, [&](CDialog& d) {
        auto* word = d.GetDlgItemAs<QLineEdit>(IDC_WORD_ROW_WORD[0]);
        auto* reading = d.GetDlgItemAs<QLineEdit>(IDC_WORD_ROW_READING[0]);
        ASSERT_NE(word, nullptr);
        ASSERT_NE(reading, nullptr);
        // Typed characters without a code page 932 form become "?".
        reading->setFocus();
        Type(reading, QString::fromUtf8("ｶﾝé€😀ｼﾞ"));
        EXPECT_EQ(reading->text(), QString::fromUtf8("ｶﾝ???ｼﾞ"));
        // Typing stops where the box is full: the text never grows wider than the box.
        word->setFocus();
        Type(word, QString::fromUtf8("漢字漢字漢字漢字漢字漢字漢字漢字"));
        const QString full = word->text();
        EXPECT_FALSE(full.isEmpty());
        EXPECT_LT(full.size(), 16);
        EXPECT_TRUE(EditTextFits(word, full));
        EXPECT_FALSE(EditTextFits(word, full + QString::fromUtf8("漢")));
        // A paste that would not fit is refused; one that fits is taken.
        word->clear();
        QApplication::clipboard()->setText(QString(40, u'W'));
        word->paste();
        EXPECT_EQ(word->text(), "");
        QApplication::clipboard()->setText(QString::fromUtf8("単語"));
        word->paste();
        EXPECT_EQ(word->text(), QString::fromUtf8("単語"));
        // The program can still set any text (as the platform's window text).
        d.SetDlgItemText(IDC_WORD_ROW_WORD[1], QString(40, u'W'));
        EXPECT_EQ(d.GetDlgItemText(IDC_WORD_ROW_WORD[1]), QString(40, u'W'));
        // The row numbers are read-only.
        EXPECT_TRUE(d.GetDlgItemAs<QLineEdit>(IDC_WORD_ROW_NUMBER[0])->isReadOnly());
    });
    RecordingDlg speed(IDD_SPEECH_SETTING);
    Run(speed, [&](CDialog& d) {
        // The speed box scrolls: it takes more than it shows.
        auto* box = d.GetDlgItemAs<QLineEdit>(IDC_SPEED);
        QTest::keyClicks(box, "12345678901234567890");
        EXPECT_EQ(box->text(), "12345678901234567890");
    });
}

namespace {

class BytesDlg : public CDialog {
public:
    BytesDlg() : CDialog(IDD_WORD_REGISTER) {}
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_WORD_ROW_WORD[0], m_word);
    }
    std::string m_word;
};

}  // namespace

TEST_F(TemplateDialogTest, TextExchangeInCodePage932Bytes) {
    BytesDlg dlg;
    dlg.m_word = cp932::FromUtf8ToCp932("漢字");
    CDialog::s_modalHook = [&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_WORD_ROW_WORD[0]), QString::fromUtf8("漢字"));
        d.SetDlgItemText(IDC_WORD_ROW_WORD[0], QString::fromUtf8("ｶﾅ"));
        EXPECT_TRUE(d.UpdateData(true));
    };
    dlg.DoModal();
    EXPECT_EQ(dlg.m_word, "\xB6\xC5");
}

TEST_F(TemplateDialogTest, TemplatesKeepTheirDialogUnitsAndRenderToImages) {
    struct Case {
        unsigned dialog;
        int cx, cy;
        const char* file;
    };
    const std::vector<Case> cases = {
        {IDD_SPEECH_SETTING, 123, 113, "dialog130.png"},
        {IDD_WORD_REGISTER, 170, 114, "dialog133.png"},
        {IDD_PAGE_LAYOUT, 144, 152, "dialog134.png"},
    };
    const QString folder = QDir::current().filePath("screenshots");
    QDir().mkpath(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        RecordingDlg dlg(c.dialog);
        Run(dlg, [&](CDialog& d) {
            const int bx = d.BaseUnitX(), by = d.BaseUnitY();
            EXPECT_EQ(d.GetSafeHwnd()->size(), QSize(c.cx * bx / 4, c.cy * by / 8));
            const DialogTemplateDef* tmpl = FindDialogTemplate(c.dialog);
            ASSERT_NE(tmpl, nullptr);
            for (const DialogControl& control : d.Controls()) {
                const DialogItemDef& item = *control.item;
                EXPECT_EQ(control.widget->geometry(),
                          d.MapDialogRect(item.x, item.y, item.cx, item.cy))
                    << item.id;
            }
            if (c.dialog == IDD_SPEECH_SETTING) d.CheckDlgButton(IDC_REPEAT_OFF, true);
            if (c.dialog == IDD_WORD_REGISTER) {
                for (int row = 0; row < 5; ++row)
                    d.SetDlgItemText(IDC_WORD_ROW_NUMBER[row], QString::asprintf("%4d", row + 1));
                d.SetDlgItemText(IDC_WORD_ROW_WORD[0], QString::fromUtf8("漢字"));
                d.SetDlgItemText(IDC_WORD_ROW_READING[0], QString::fromUtf8("ｶﾝｼﾞ"));
            }
            if (c.dialog == IDD_PAGE_LAYOUT) {
                d.CheckDlgButton(IDC_FILENAME_OFF, true);
                d.CheckDlgButton(IDC_DATE_OFF, true);
                d.CheckDlgButton(IDC_PAGE_ON, true);
            }
            const QImage image = d.GetSafeHwnd()->grab().toImage();
            EXPECT_FALSE(image.isNull());
            EXPECT_TRUE(image.save(QDir(folder).filePath(c.file)));
        });
    }
}

TEST_F(TemplateDialogTest, ControlsWithoutTextOfTheirOwnAreNamedByTheirLabels) {
    // What a screen reader says for a control: the static text on its line, the group
    // box around it, or the column heading above it.
    struct Case {
        unsigned dialog, control;
        const char* name;
    };
    const Case cases[] = {
        {IDD_SPEECH_SETTING, IDC_SPEED, "スピード"},
        {IDD_SPEECH_SETTING, IDC_SPEED_SPIN, "スピード"},
        {IDD_SPEECH_SETTING, IDC_REPEAT_ON, "リピート ＯＮ"},
        {IDD_SPEECH_SETTING, IDC_REPEAT_OFF, "リピート ＯＦＦ"},
        {IDD_PAGE_LAYOUT, IDC_FILENAME_ON, "ファイル名 ON"},
        {IDD_PAGE_LAYOUT, IDC_DATE_OFF, "日付と時刻 OFF"},
        {IDD_PAGE_LAYOUT, IDC_PAGE_ON, "ページ ON"},
        {IDD_WORD_REGISTER, IDC_WORD_ROW_WORD[0], "単語"},
        {IDD_WORD_REGISTER, IDC_WORD_ROW_READING[4], "読み(半角カナ入力)"},
        {IDD_WORD_REGISTER, IDC_WORD_ROW_NUMBER[2], "No"},
        // A button says its own text.
        {IDD_PAGE_LAYOUT, IDOK, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        RecordingDlg dlg(c.dialog);
        Run(dlg, [&](CDialog& d) {
            QWidget* control = d.GetDlgItem(c.control);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->accessibleName(), QString::fromUtf8(c.name));
        });
    }
}

TEST_F(TemplateDialogTest, ScreenReadersHearEachButtonsRoleAndCheck) {
    // A push-like radio button is a radio button to a screen reader, not the check box
    // that a checkable push button would be; its check is told, and pressing it through
    // the accessibility interface chooses it as a click does.
    struct Case {
        unsigned dialog, control;
        QAccessible::Role role;
    };
    const Case cases[] = {
        {IDD_SPEECH_SETTING, IDC_REPEAT_ON, QAccessible::RadioButton},
        {IDD_PAGE_LAYOUT, IDC_DATE_OFF, QAccessible::RadioButton},
        {IDD_SPEECH_SETTING, IDOK, QAccessible::Button},
        {IDD_DICTIONARY_EDITOR, IDC_DICT_EXPORT_CP932, QAccessible::CheckBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        RecordingDlg dlg(c.dialog);
        Run(dlg, [&](CDialog& d) {
            QAccessibleInterface* control =
                QAccessible::queryAccessibleInterface(d.GetDlgItem(c.control));
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->role(), c.role);
        });
    }

    RecordingDlg dlg(IDD_SPEECH_SETTING);
    Run(dlg, [&](CDialog& d) {
        d.CheckRadioButton(IDC_REPEAT_ON, IDC_REPEAT_OFF, IDC_REPEAT_OFF);
        QAccessibleInterface* on =
            QAccessible::queryAccessibleInterface(d.GetDlgItem(IDC_REPEAT_ON));
        QAccessibleInterface* off =
            QAccessible::queryAccessibleInterface(d.GetDlgItem(IDC_REPEAT_OFF));
        ASSERT_TRUE(on && off && on->actionInterface());
        EXPECT_EQ(on->text(QAccessible::Name), QStringLiteral("リピート ＯＮ"));
        EXPECT_TRUE(on->state().checkable);
        EXPECT_FALSE(on->state().checked);
        EXPECT_TRUE(off->state().checked);
        on->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(on->state().checked);
        EXPECT_FALSE(off->state().checked);
    });
}
