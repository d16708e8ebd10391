// The keys of a real message box: the mnemonics of はい(&Y) and いいえ(&N), Enter for the
// default button and Escape for キャンセル (or the only button).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "framework/Gui.h"

namespace {

// Shows a box of type and answers it with one key press once it is up.
int AnswerWithKey(unsigned type, Qt::Key key, Qt::KeyboardModifiers mods) {
    QtMessageBoxHandler handler;
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            // Mnemonics work in the active window only, as a person would have it.
            if (!box->isActiveWindow()) {
                box->activateWindow();
                break;
            }
            poll.stop();
            QTest::keyClick(box, key, mods);
            // A key that chose nothing must not leave the test hanging.
            QTimer::singleShot(500, box, [box] {
                if (box->isVisible()) box->done(-1);
            });
            return;
        }
        if (++tries > 200) poll.stop();
    });
    poll.start(10);
    return handler.Show("本文", type);
}

}  // namespace

TEST(MessageBoxKeys, MnemonicsEnterAndEscape) {
    struct Case {
        const char* what;
        unsigned type;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int result;
    };
    const Case cases[] = {
        {"Alt+Y", MB_YESNOCANCEL, Qt::Key_Y, Qt::AltModifier, IDYES},
        {"Alt+N", MB_YESNOCANCEL, Qt::Key_N, Qt::AltModifier, IDNO},
        {"Alt+Y yes/no", MB_YESNO, Qt::Key_Y, Qt::AltModifier, IDYES},
        {"Enter: the first button", MB_YESNOCANCEL, Qt::Key_Return, Qt::NoModifier, IDYES},
        {"Enter: the second when it is the default", MB_YESNOCANCEL | MB_DEFBUTTON2, Qt::Key_Return,
         Qt::NoModifier, IDNO},
        {"Enter: the second of yes/no", MB_YESNO | MB_DEFBUTTON2, Qt::Key_Return, Qt::NoModifier,
         IDNO},
        {"Escape: Cancel", MB_YESNOCANCEL, Qt::Key_Escape, Qt::NoModifier, IDCANCEL},
        {"Escape: the only button", MB_OK, Qt::Key_Escape, Qt::NoModifier, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AnswerWithKey(c.type, c.key, c.mods), c.result);
    }
}
