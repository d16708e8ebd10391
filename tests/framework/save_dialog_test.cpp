// The save dialog with file types, as a person uses it: it opens on the type it is given
// and gives back the one picked in its list of types.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "framework/Gui.h"

namespace {

const QStringList kTypes = {QString::fromUtf8("ｼﾌﾄJIS のﾃｷｽﾄ (*.*)"),
                            QString::fromUtf8("UTF-8 のﾃｷｽﾄ (*.*)"),
                            QString::fromUtf8("UTF-8 (BOM) のﾃｷｽﾄ (*.*)")};

// The list of types of the file dialog on screen.
QComboBox* TypeList(QFileDialog* dialog) {
    return dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
}

}  // namespace

TEST(SaveDialog, OpensOnTheGivenTypeAndGivesBackThePickedOne) {
    ASSERT_EQ(g_fileDialogHook, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct Case {
        int given;
        int picked;
    } cases[] = {{0, 1}, {1, 2}, {2, 0}, {1, 1}, {2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.given) + " then " + std::to_string(c.picked));
        int shownFirst = -1;
        QString shownLabel;
        const QString target = dir.filePath(QStringLiteral("x%1.txt").arg(c.picked));
        // A person at the dialog: looks at the list of types, picks one, names the file.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QComboBox* list = TypeList(dialog);
            ASSERT_NE(list, nullptr);
            shownFirst = list->currentIndex();
            list->setCurrentIndex(c.picked);
            emit list->activated(c.picked);
            shownLabel = list->currentText();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(target);
            static_cast<QDialog*>(dialog)->accept();  // as the Save button does
        });
        int type = c.given;
        const QString path = AfxPromptSaveName(QStringLiteral("a.txt"), kTypes, &type);
        EXPECT_EQ(shownFirst, c.given);
        EXPECT_EQ(shownLabel, kTypes.at(c.picked));  // the label as the list shows it
        EXPECT_EQ(type, c.picked);
        EXPECT_EQ(path, target);
    }
}

TEST(SaveDialog, CancelKeepsTheType) {
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            if (QComboBox* list = TypeList(dialog)) list->setCurrentIndex(0);
            dialog->reject();
        }
    });
    int type = 2;
    EXPECT_TRUE(AfxPromptSaveName(QStringLiteral("a.txt"), kTypes, &type).isEmpty());
    EXPECT_EQ(type, 2);
}
