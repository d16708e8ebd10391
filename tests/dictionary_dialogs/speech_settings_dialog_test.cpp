// The speed and repeat dialog: what it shows, the up-down steps on the typed number,
// the range check on OK, and Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "WidgetLook.h"
#include "dictionary_dialogs/SpeechSettingsDlg.h"
#include "framework/Gui.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"
#include "support/MessageRecorder.h"

namespace {

class SpeechSettingsDlgTest : public ::testing::Test {
protected:
    void TearDown() override { CDialog::s_modalHook = nullptr; }
    int Run(CSpeechSettingsDlg& dlg, const std::function<void(CDialog&)>& body) {
        CDialog::s_modalHook = body;
        return dlg.DoModal();
    }
    // Presses an arrow of the up-down control as the mouse does.
    static void Arrow(CDialog& d, bool up) {
        auto* spin = d.GetDlgItemAs<CSpinButtonCtrl>(IDC_SPEED_SPIN);
        spin->Step(up);
    }
    static QString RangeMessage() {
        return LoadString(AFX_IDP_PARSE_INT_RANGE).replace("%1", "0").replace("%2", "1000");
    }
    MessageRecorder messages;
};

}  // namespace

TEST_F(SpeechSettingsDlgTest, OpensWithTheCurrentValues) {
    struct Case {
        int speed, repeat;
        const char* shown;
        bool on, off;
    };
    for (const Case& c :
         std::vector<Case>{{200, 1, "200", false, true}, {35, 0, "35", true, false}}) {
        CSpeechSettingsDlg dlg;
        dlg.m_speed = c.speed;
        dlg.m_repeat = c.repeat;
        Run(dlg, [&](CDialog& d) {
            EXPECT_EQ(d.GetDlgItemText(IDC_SPEED), c.shown);
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_REPEAT_ON), c.on);
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_REPEAT_OFF), c.off);
            EXPECT_EQ(d.GetSafeHwnd()->focusWidget(), d.GetDlgItem(IDOK));
        });
    }
}

// The repeat button down is plain to see: not a shade apart from the other, but a quarter of
// the whole range of lightness at least, and the look moves with a press.
TEST_F(SpeechSettingsDlgTest, TheRepeatButtonDownIsPlainToSee) {
    CSpeechSettingsDlg dlg;
    dlg.m_speed = 200;
    dlg.m_repeat = 1;
    Run(dlg, [&](CDialog& d) {
        d.GetSafeHwnd()->show();
        QApplication::processEvents();
        const int off = Lightness(d.GetDlgItem(IDC_REPEAT_OFF));
        const int on = Lightness(d.GetDlgItem(IDC_REPEAT_ON));
        EXPECT_GE(std::abs(off - on), 64) << off << " " << on;
        d.PressButton(IDC_REPEAT_ON);
        QApplication::processEvents();
        EXPECT_GE(std::abs(Lightness(d.GetDlgItem(IDC_REPEAT_ON)) - on), 64);
        d.PressButton(IDCANCEL);
    });
}

TEST_F(SpeechSettingsDlgTest, ArrowsStepTheTypedNumberWithinTheRange) {
    struct Case {
        const char* typed;
        bool up;
        const char* shown;
        unsigned message;  // 0: none
    };
    const std::vector<Case> cases = {
        {"150", false, "151", 0},  // the typed value is taken first; down lengthens
        {"150", true, "149", 0},   // up shortens
        {"0", true, "0", 0},
        {"1000", false, "1000", 0},
        {"1500", true, "199", AFX_IDP_PARSE_INT_RANGE},  // refused: the last valid entry
        {"abc", false, "201", AFX_IDP_PARSE_INT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.shown.clear();
        CSpeechSettingsDlg dlg;
        dlg.m_speed = 200;
        dlg.m_repeat = 1;
        Run(dlg, [&](CDialog& d) {
            d.SetDlgItemText(IDC_SPEED, c.typed);
            Arrow(d, c.up);
            EXPECT_EQ(d.GetDlgItemText(IDC_SPEED), c.shown);
        });
        if (c.message) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(QString::fromStdString(messages.shown[0].text),
                      c.message == AFX_IDP_PARSE_INT_RANGE ? RangeMessage()
                                                           : LoadString(AFX_IDP_PARSE_INT));
        } else {
            EXPECT_TRUE(messages.shown.empty());
        }
        EXPECT_EQ(dlg.m_speed, 200);  // nothing passed back without OK
    }
}

TEST_F(SpeechSettingsDlgTest, OkChecksTheRangeAndPassesBothValuesBack) {
    struct Case {
        const char* typed;
        unsigned click;  // 0: none
        int result;
        int speed, repeat;
        bool message;
    };
    const std::vector<Case> cases = {
        {"1500", 0, IDCANCEL, 200, 1, true},  // refused: the dialog stays open
        {"1000", 0, IDOK, 1000, 1, false},
        {"0", IDC_REPEAT_ON, IDOK, 0, 0, false},
        {"250", IDC_REPEAT_OFF, IDOK, 250, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.shown.clear();
        CSpeechSettingsDlg dlg;
        dlg.m_speed = 200;
        dlg.m_repeat = 1;
        const int result = Run(dlg, [&](CDialog& d) {
            d.SetDlgItemText(IDC_SPEED, c.typed);
            if (c.click) d.PressButton(c.click);
            d.PressButton(IDOK);
            EXPECT_EQ(d.IsEnded(), c.result == IDOK);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dlg.m_speed, c.speed);
        EXPECT_EQ(dlg.m_repeat, c.repeat);
        EXPECT_EQ(messages.Texts(), c.message
                                        ? std::vector<std::string>{RangeMessage().toStdString()}
                                        : std::vector<std::string>{});
    }
}

TEST_F(SpeechSettingsDlgTest, EnterInTheSpeedBoxIsOkAndCancelKeepsTheOldValues) {
    CSpeechSettingsDlg ok;
    ok.m_speed = 200;
    ok.m_repeat = 1;
    EXPECT_EQ(Run(ok,
                  [&](CDialog& d) {
                      d.SetDlgItemText(IDC_SPEED, "120");
                      d.GetDlgItem(IDC_SPEED)->setFocus();
                      d.PressEnter();
                  }),
              IDOK);
    EXPECT_EQ(ok.m_speed, 120);

    CSpeechSettingsDlg cancel;
    cancel.m_speed = 200;
    cancel.m_repeat = 1;
    EXPECT_EQ(Run(cancel,
                  [&](CDialog& d) {
                      d.SetDlgItemText(IDC_SPEED, "120");
                      d.PressButton(IDC_REPEAT_ON);
                      d.PressButton(IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_EQ(cancel.m_speed, 200);
    EXPECT_EQ(cancel.m_repeat, 1);
}
