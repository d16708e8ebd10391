// The page layout dialog: the switches shown on the push-like ON / OFF pairs, each pair
// exclusive on its own, OK passing the buttons back, Cancel nothing, and Tab only
// between OK and ｷｬﾝｾﾙ.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <functional>
#include <vector>

#include "WidgetLook.h"
#include "core/MessageBox.h"
#include "editor/PageLayoutDlg.h"
#include "resources/ResourceIds.h"

namespace {

struct Switches {
    int fileName, date, page;
    bool operator==(const Switches&) const = default;
};

class PageLayoutDlgTest : public ::testing::Test {
protected:
    void TearDown() override { CDialog::s_modalHook = nullptr; }

    // Runs the dialog on in; body presses buttons. Returns the end code; out gets the
    // members afterwards.
    int Run(const Switches& in, Switches& out, const std::function<void(CDialog&)>& body) {
        CPageLayoutDlg dlg;
        dlg.m_printFileName = in.fileName;
        dlg.m_printDate = in.date;
        dlg.m_printPageNumber = in.page;
        CDialog::s_modalHook = body;
        const int result = dlg.DoModal();
        out = {dlg.m_printFileName, dlg.m_printDate, dlg.m_printPageNumber};
        return result;
    }

    // Which buttons are down, as switches (1: ON down, 0: OFF down, -1: neither).
    static Switches Shown(CDialog& d) {
        auto state = [&](unsigned on, unsigned off) {
            if (d.IsDlgButtonChecked(on)) return d.IsDlgButtonChecked(off) ? 2 : 1;
            return d.IsDlgButtonChecked(off) ? 0 : -1;
        };
        return {state(IDC_FILENAME_ON, IDC_FILENAME_OFF), state(IDC_DATE_ON, IDC_DATE_OFF),
                state(IDC_PAGE_ON, IDC_PAGE_OFF)};
    }
};

}  // namespace

TEST_F(PageLayoutDlgTest, ShowsTheSwitchesOnPushLikeButtons) {
    for (const Switches& in : std::vector<Switches>{{0, 0, 1}, {1, 1, 0}, {1, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << in.fileName << in.date << in.page);
        Switches out{};
        Run(in, out, [&](CDialog& d) {
            EXPECT_EQ(Shown(d), in);
            for (unsigned id : {IDC_FILENAME_ON, IDC_FILENAME_OFF, IDC_DATE_ON, IDC_DATE_OFF,
                                IDC_PAGE_ON, IDC_PAGE_OFF}) {
                auto* button = d.GetDlgItemAs<QPushButton>(id);
                ASSERT_NE(button, nullptr) << id;
                EXPECT_TRUE(button->isCheckable());
            }
        });
    }
}

TEST_F(PageLayoutDlgTest, ButtonsOkAndCancel) {
    struct Case {
        const char* name;
        std::vector<unsigned> clicks;
        unsigned end;  // IDOK or IDCANCEL
        Switches shown, out;
    };
    const std::vector<Case> cases = {
        {"date ON, OK", {IDC_DATE_ON}, IDOK, {0, 1, 1}, {0, 1, 1}},
        {"page OFF, file name ON, OK", {IDC_PAGE_OFF, IDC_FILENAME_ON}, IDOK, {1, 0, 0}, {1, 0, 0}},
        {"ON then OFF again", {IDC_DATE_ON, IDC_DATE_OFF}, IDOK, {0, 0, 1}, {0, 0, 1}},
        {"Cancel after changes",
         {IDC_DATE_ON, IDC_PAGE_OFF, IDC_FILENAME_ON},
         IDCANCEL,
         {1, 1, 0},
         {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Switches out{};
        const int result = Run({0, 0, 1}, out, [&](CDialog& d) {
            for (unsigned id : c.clicks) d.PressButton(id);
            EXPECT_EQ(Shown(d), c.shown);  // each pair on its own, one button down
            d.PressButton(c.end);
        });
        EXPECT_EQ(result, static_cast<int>(c.end));
        EXPECT_EQ(out, c.out);
    }
}

TEST_F(PageLayoutDlgTest, TheButtonDownIsPlainToSeeAndToAScreenReader) {
    Switches out{};
    Run({1, 0, 1}, out, [](CDialog& d) {
        d.GetSafeHwnd()->show();
        QApplication::processEvents();
        const struct Pair {
            unsigned down, up;
        } pairs[] = {{IDC_FILENAME_ON, IDC_FILENAME_OFF},
                     {IDC_DATE_OFF, IDC_DATE_ON},
                     {IDC_PAGE_ON, IDC_PAGE_OFF}};
        for (const Pair& p : pairs) {
            SCOPED_TRACE(p.down);
            QWidget* down = d.GetDlgItem(p.down);
            QWidget* up = d.GetDlgItem(p.up);
            // Far apart, not a shade: a quarter of the whole range at least.
            EXPECT_GE(std::abs(Lightness(down) - Lightness(up)), 64)
                << Lightness(down) << " " << Lightness(up);
            for (auto [button, checked] : {std::pair{down, true}, std::pair{up, false}}) {
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
                ASSERT_NE(a, nullptr);
                EXPECT_EQ(a->role(), QAccessible::RadioButton);
                EXPECT_TRUE(a->state().checkable);
                EXPECT_EQ(static_cast<bool>(a->state().checked), checked);
            }
        }
        // Pressing the other button moves the look with the check.
        const int before = Lightness(d.GetDlgItem(IDC_DATE_ON));
        d.PressButton(IDC_DATE_ON);
        QApplication::processEvents();
        EXPECT_GE(std::abs(Lightness(d.GetDlgItem(IDC_DATE_ON)) - before), 64);
        EXPECT_TRUE(
            QAccessible::queryAccessibleInterface(d.GetDlgItem(IDC_DATE_ON))->state().checked);
        d.PressButton(IDCANCEL);
    });
}

TEST_F(PageLayoutDlgTest, AGroupWithNoButtonDownPrintsNothing) {
    Switches out{};
    Run({1, 1, 1}, out, [](CDialog& d) {
        d.CheckDlgButton(IDC_DATE_ON, false);
        d.PressButton(IDOK);
    });
    EXPECT_EQ(out, (Switches{1, 0, 1}));
}

TEST_F(PageLayoutDlgTest, TabMovesBetweenOkAndCancelOnly) {
    Switches out{};
    Run({0, 0, 1}, out, [](CDialog& d) {
        EXPECT_EQ(d.TabOrder(),
                  (std::vector<QWidget*>{d.GetDlgItem(IDOK), d.GetDlgItem(IDCANCEL)}));
        EXPECT_EQ(d.GetSafeHwnd()->focusWidget(), d.GetDlgItem(IDOK));
        EXPECT_EQ(d.GetDlgItem(IDC_DATE_ON)->focusPolicy() & Qt::TabFocus, 0);
    });
}
