// Dialogs from templates: layout in dialog units, data exchange with its messages,
// radio groups, default button, tab order; and the window message box.
#include "framework/Dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "framework/Gui.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"
#include "support/MessageRecorder.h"

namespace {

// The three radio ids run in button order; DoDataExchange names just the first of them, and the
// rest of the group comes from the template.
constexpr unsigned IDC_NUMBER = 1000, IDC_RADIO1 = 1001, IDC_RADIO2 = 1002, IDC_RADIO3 = 1003,
                   IDC_CHECK = 1004;

// Positions and sizes are in dialog units: x, y, width, height. The order of the entries matters:
// the static text stands right before the edit control that its mnemonic leads to, and the tab
// stops are walked in this order. WS_GROUP on the first radio button opens the group and WS_GROUP
// on the check box ends it, so moving an entry or dropping a flag changes which buttons belong
// together.
const DialogItemDef kItems[] = {
    {"STATIC", "数(&N):", IDC_STATIC, 5, 5, 30, 8, WS_CHILD | WS_VISIBLE, 0},
    {"EDIT", "", IDC_NUMBER, 40, 4, 40, 12, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0},
    {"BUTTON", "一", IDC_RADIO1, 5, 20, 40, 10,
     WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", "二", IDC_RADIO2, 5, 30, 40, 10, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", "三", IDC_RADIO3, 5, 40, 40, 10, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", "印字", IDC_CHECK, 60, 20, 40, 10,
     WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    {"BUTTON", "OK", IDOK, 20, 60, 40, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
     0},
    {"BUTTON", "キャンセル", IDCANCEL, 70, 60, 40, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0},
};
// The template refers to kItems and takes the count from the array, so a control added there needs
// no change here. 120 by 80 is the dialog's size in dialog units, which the layout test converts
// to pixels.
const DialogTemplateDef kTemplate = {9999,
                                     "試験",
                                     "ＭＳ Ｐゴシック",
                                     9,
                                     0,
                                     0,
                                     120,
                                     80,
                                     0,
                                     kItems,
                                     static_cast<int>(std::size(kItems))};

class NumberDlg : public CDialog {
public:
    NumberDlg() : CDialog(&kTemplate) {}
    // Carries values both ways: from the members to the controls when the dialog opens, and back
    // when OK is pressed. The range check directly follows the exchange of the value it checks, so
    // by then m_number already holds the typed number, even one outside 10 to 500.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_NUMBER, m_number);
        DDV_MinMaxInt(pDX, m_number, 10, 500);
        DDX_Radio(pDX, IDC_RADIO1, m_choice);
        DDX_Check(pDX, IDC_CHECK, m_print);
    }
    // The starting value that the edit control must show, and that must remain when the typed text
    // is no number.
    int m_number = 120;
    // Index within the radio group, counted from zero: 0 is IDC_RADIO1, 2 is IDC_RADIO3.
    int m_choice = 1;
    // 1 when the box is checked, 0 when not.
    int m_print = 0;
};

class DialogTest : public ::testing::Test {
protected:
    // The hook is static and outlives the test, while the lambdas put there capture the test's
    // locals by reference. Leaving one set would let a later dialog call into a dead stack frame.
    void TearDown() override { CDialog::s_modalHook = nullptr; }
    MessageRecorder messages;
};

}  // namespace

// Each case opens a dialog, types one text, presses OK once, and compares the result, the member
// and the message shown. Where the exchange fails, OK does not end the dialog with IDOK, and
// DoModal gives IDCANCEL once the hook has returned.
TEST_F(DialogTest, ExchangesIntegersWithTheirChecks) {
    struct Case {
        const char* typed;
        int result;
        int number;        // a value out of range is stored before its check fails
        unsigned message;  // 0: none
    };
    // The limits 10 and 500 are themselves accepted, and blanks around a number are ignored. "9"
    // is a number, so it is stored and then fails the range check; "12x" and the empty text fail
    // in parsing, so the member keeps 120. The last text has eleven digits and does not fit an
    // int, which also counts as a parse failure.
    const std::vector<Case> cases = {
        {"250", IDOK, 250, 0},
        {" 42 ", IDOK, 42, 0},
        {"10", IDOK, 10, 0},
        {"500", IDOK, 500, 0},
        {"9", IDCANCEL, 9, AFX_IDP_PARSE_INT_RANGE},
        {"501", IDCANCEL, 501, AFX_IDP_PARSE_INT_RANGE},
        {"", IDCANCEL, 120, AFX_IDP_PARSE_INT},
        {"12x", IDCANCEL, 120, AFX_IDP_PARSE_INT},
        {"99999999999", IDCANCEL, 120, AFX_IDP_PARSE_INT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The recorder is shared by all cases, so an earlier message would be counted again.
        messages.shown.clear();
        NumberDlg dlg;
        QString shown;
        // Runs while the dialog is open. Reading the control before typing shows that the member's
        // 120 was put there on opening.
        CDialog::s_modalHook = [&](CDialog& d) {
            shown = d.GetDlgItemText(IDC_NUMBER);
            d.SetDlgItemText(IDC_NUMBER, QString::fromUtf8(c.typed));
            d.PressButton(IDOK);
        };
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(shown, "120");
        EXPECT_EQ(dlg.m_number, c.number);
        if (c.message) {
            // An assertion rather than an expectation, because the first element is read just
            // below.
            ASSERT_EQ(messages.shown.size(), 1u);
            // The expected text is built from the string resource, with the range put in for the
            // placeholders. A message without placeholders passes through unchanged.
            QString expected = LoadString(c.message);
            expected.replace("%1", "10").replace("%2", "500");
            EXPECT_EQ(QString::fromStdString(messages.shown[0].text), expected);
        } else {
            EXPECT_TRUE(messages.shown.empty());
        }
    }
}

TEST_F(DialogTest, RadioGroupAndCheckBox) {
    NumberDlg dlg;
    dlg.m_choice = 2;
    dlg.m_print = 1;
    CDialog::s_modalHook = [&](CDialog& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(IDC_RADIO3));
        EXPECT_FALSE(d.IsDlgButtonChecked(IDC_RADIO1));
        EXPECT_TRUE(d.IsDlgButtonChecked(IDC_CHECK));
        // A click on the real button lets the group clear the third button by itself, so the index
        // read back goes from 2 to 0.
        d.GetDlgItemAs<QRadioButton>(IDC_RADIO1)->click();
        d.CheckDlgButton(IDC_CHECK, false);
        d.PressButton(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_choice, 0);
    EXPECT_EQ(dlg.m_print, 0);
}

// 300 lies within the range and OK would have stored it, so the 120 left at the end shows that
// Cancel copies nothing back.
TEST_F(DialogTest, CancelLeavesMembersAlone) {
    NumberDlg dlg;
    CDialog::s_modalHook = [&](CDialog& d) {
        d.SetDlgItemText(IDC_NUMBER, "300");
        d.PressButton(IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_number, 120);
}

TEST_F(DialogTest, LayoutTabOrderAndDefaultButton) {
    NumberDlg dlg;
    CDialog::s_modalHook = [&](CDialog& d) {
        // Four horizontal units make one base width and eight vertical units one base height. With
        // a base of 6 by 13 pixels, 120 by 80 units become 120 * 6 / 4 = 180 by 80 * 13 / 8 = 130
        // pixels, in integer division.
        int bx = d.BaseUnitX(), by = d.BaseUnitY();
        // A failed assertion in here leaves the lambda, not the test, so DoModal still returns and
        // its result is still checked.
        ASSERT_GT(bx, 0);
        EXPECT_EQ(d.GetSafeHwnd()->size(), QSize(120 * bx / 4, 80 * by / 8));
        EXPECT_EQ(d.GetDlgItem(IDC_NUMBER)->geometry(),
                  QRect(40 * bx / 4, 4 * by / 8, 40 * bx / 4, 12 * by / 8));
        EXPECT_EQ(d.DefaultButton(), static_cast<unsigned>(IDOK));
        EXPECT_TRUE(d.GetDlgItemAs<QPushButton>(IDOK)->isDefault());
        std::vector<QWidget*> order = d.TabOrder();
        // Only the controls with WS_TABSTOP: the second and third radio buttons are not.
        std::vector<QWidget*> expected = {d.GetDlgItem(IDC_NUMBER), d.GetDlgItem(IDC_RADIO1),
                                          d.GetDlgItem(IDC_CHECK), d.GetDlgItem(IDOK),
                                          d.GetDlgItem(IDCANCEL)};
        EXPECT_EQ(order, expected);
        // The static text's mnemonic leads to the edit control after it.
        QLabel* label = d.GetSafeHwnd()->findChild<QLabel*>("ctrl65535");
        // Stops the hook before buddy() is called through a null pointer.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->buddy(), d.GetDlgItem(IDC_NUMBER));
        // Escape is Cancel.
        d.GetSafeHwnd()->reject();
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// No template has this id, so DoModal reports -1 without opening a dialog; no hook is needed to
// close one.
TEST_F(DialogTest, MissingTemplateFails) {
    CDialog dlg(12345u);
    EXPECT_EQ(dlg.DoModal(), -1);
}

// Show does not return until the box is answered, so a timer running in the box's own event loop
// has to find it, note its looks and click a button.
TEST(MessageBoxTest, WindowBoxHasCaptionIconAndJapaneseButtons) {
    struct Case {
        unsigned type;
        QMessageBox::Icon icon;
        QStringList buttons;
        const char* click;
        int result;
    };
    // A type without an icon flag gets the warning icon. The result follows from the button
    // clicked, not from the type.
    const std::vector<Case> cases = {
        {MB_OK, QMessageBox::Warning, {"OK"}, "OK", IDOK},
        {MB_YESNOCANCEL,
         QMessageBox::Warning,
         {"はい(&Y)", "いいえ(&N)", "キャンセル"},
         "いいえ(&N)",
         IDNO},
        {MB_YESNO | MB_ICONQUESTION,
         QMessageBox::Question,
         {"はい(&Y)", "いいえ(&N)"},
         "はい(&Y)",
         IDYES},
        {MB_OKCANCEL | MB_ICONINFORMATION,
         QMessageBox::Information,
         {"OK", "キャンセル"},
         "キャンセル",
         IDCANCEL},
        {MB_OK | MB_ICONSTOP, QMessageBox::Critical, {"OK"}, "OK", IDOK},
    };
    QtMessageBoxHandler handler;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QString title;
        // A value that no case expects, so a box that was never found fails the comparison.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        // Looks for the box until it is shown, then answers it (or gives up with Escape).
        QTimer poll;
        int tries = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                // Other top-level widgets may exist, and a box not yet on screen is left for a
                // later tick.
                if (!box || !box->isVisible()) continue;
                title = box->windowTitle();
                icon = box->icon();
                for (QAbstractButton* b : box->buttons()) buttons << b->text();
                // The fallback when no button has the wanted text: the box still closes, and the
                // comparisons below report the difference instead of the test hanging.
                QAbstractButton* chosen = box->escapeButton();
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == QString::fromUtf8(c.click)) chosen = b;
                // Stopped before the click, so that no further tick looks at a box that is closing
                // and adds its buttons again.
                poll.stop();
                if (chosen) chosen->click();
                return;
            }
            if (++tries > 200) poll.stop();
        });
        // Has to start before Show, which blocks.
        poll.start(10);
        EXPECT_EQ(handler.Show("本文", c.type), c.result);
        EXPECT_EQ(title, "MURMO");
        EXPECT_EQ(icon, c.icon);
        QStringList expected;
        for (const QString& b : c.buttons) expected << b;
        // The order of buttons in a box depends on the platform's style, so both lists are sorted
        // and just the set of texts is compared.
        buttons.sort();
        expected.sort();
        EXPECT_EQ(buttons, expected);
    }
}
