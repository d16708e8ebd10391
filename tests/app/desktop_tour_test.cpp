// The shell, the three dialogs and the print preview on whatever platform and scale the
// test runs under (offscreen here; Wayland and scaled screens in the end-to-end tests):
// no text of a label or button is cut off, no two controls of a dialog overlap, and the
// toolbar's pictures are drawn for the screen's pixel ratio. With MURMO_SHOTS_DIR set
// each window is also saved as a picture, through MURMO_SCREENSHOOTER (a command run in
// that folder, such as the compositor's screenshot tool) when that is set, else by Qt.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QToolBar>

#include "AppFixture.h"
#include "core/Cp932.h"
#include "framework/ControlBars.h"
#include "framework/Dialog.h"
#include "framework/Printing.h"
#include "resources/ResourceIds.h"

namespace {

QString Plain(QString text) {
    return text.remove(QLatin1Char('&'));
}

// How wide a control's text needs to be drawn whole, and how wide it has.
struct TextFit {
    int needed = 0;
    int room = 0;
};

TextFit FitOf(QWidget* w) {
    const QFontMetrics fm = w->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return {};
        const QRect room = label->contentsRect();
        if (label->wordWrap()) return {label->heightForWidth(room.width()), room.height()};
        int widest = 0;
        for (const QString& line : Plain(label->text()).split(QLatin1Char('\n')))
            widest = std::max(widest, fm.horizontalAdvance(line));
        return {widest, room.width()};
    }
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return {fm.horizontalAdvance(Plain(group->title())), group->width()};
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        int needed = fm.horizontalAdvance(Plain(button->text()));
        if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
            const QStyle* style = w->style();
            needed += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                      style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
        }
        return {needed, button->width()};
    }
    return {};
}

void ExpectTextsFitAndNothingOverlaps(QWidget* dialog) {
    std::vector<QWidget*> controls;
    for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) controls.push_back(w);
    EXPECT_GT(controls.size(), 3u);
    for (QWidget* w : controls) {
        const TextFit fit = FitOf(w);
        EXPECT_LE(fit.needed, fit.room) << "text cut off: " << w->metaObject()->className() << " "
                                        << w->objectName().toStdString();
    }
    // A group box frames others; every other pair of controls keeps apart.
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            if (qobject_cast<QGroupBox*>(controls[i]) || qobject_cast<QGroupBox*>(controls[j]))
                continue;
            const QRect shared = controls[i]->geometry() & controls[j]->geometry();
            EXPECT_TRUE(shared.isEmpty())
                << "controls overlap: " << controls[i]->metaObject()->className() << " at "
                << controls[i]->x() << "," << controls[i]->y() << " and "
                << controls[j]->metaObject()->className() << " at " << controls[j]->x() << ","
                << controls[j]->y();
        }
}

class DesktopTourTest : public AppFixture {
protected:
    // Saves what window shows as NAME.png in MURMO_SHOTS_DIR, when that is set.
    void Shot(QWidget* window, const QString& name) {
        const QString folder = qEnvironmentVariable("MURMO_SHOTS_DIR");
        if (folder.isEmpty()) return;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << "never shown";
        QTest::qWait(300);  // the compositor has drawn it
        const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
        const QString tool = qEnvironmentVariable("MURMO_SCREENSHOOTER");
        if (tool.isEmpty()) {
            EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
            return;
        }
        // The tool writes a picture of the whole output into its current folder.
        QDir shots(folder);
        const QStringList before = shots.entryList({QStringLiteral("*.png")});
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(tool, {});
        ASSERT_TRUE(process.waitForFinished(20000)) << tool.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        for (const QString& made : shots.entryList({QStringLiteral("*.png")}))
            if (!before.contains(made)) {
                QFile::remove(file);
                EXPECT_TRUE(shots.rename(made, file)) << made.toStdString();
                return;
            }
        ADD_FAILURE() << "no picture from " << tool.toStdString();
    }

    void Dialog(unsigned command, const QString& name) {
        SCOPED_TRACE(name.toStdString());
        bool shown = false;
        CDialog::s_modalHook = [&](CDialog& dlg) {
            shown = true;
            QDialog* window = dlg.GetSafeHwnd();
            window->show();
            ExpectTextsFitAndNothingOverlaps(window);
            Shot(window, name);
            dlg.EndDialog(IDCANCEL);
        };
        Main()->SendCommand(command);
        CDialog::s_modalHook = nullptr;
        EXPECT_TRUE(shown);
    }
};

}  // namespace

TEST_F(DesktopTourTest, ShellDialogsAndPreview) {
    const QString text = Path(QStringLiteral("tour.txt"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray body;
        for (int line = 1; line <= 120; ++line)
            body +=
                cp932::FromUtf8ToCp932(QStringLiteral("%1 行目: 吾輩は猫である。名前はまだ無い。")
                                           .arg(line)
                                           .toStdString())
                    .c_str() +
                QByteArray("\r\n");
        file.write(body);
    }
    ASSERT_TRUE(Start({text}));
    Main()->show();
    Main()->resize(900, 640);
    app->Printer().setOutputFormat(QPrinter::PdfFormat);
    app->Printer().setOutputFileName(Path(QStringLiteral("tour.pdf")));

    // The toolbar's pictures come in the screen's pixel ratio, not scaled up from 1.
    QToolBar* bar = Main()->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    const qreal ratio = Main()->devicePixelRatioF();
    for (QAction* action : bar->actions()) {
        if (action->isSeparator()) continue;
        const QPixmap picture = action->icon().pixmap(bar->iconSize(), ratio);
        EXPECT_EQ(picture.width(), qRound(bar->iconSize().width() * ratio))
            << action->text().toStdString();
    }
    Shot(Main(), QStringLiteral("shell"));

    Dialog(ID_SPEECH_SETTING, QStringLiteral("speech-settings-dialog"));
    Dialog(ID_WORD_REGISTER, QStringLiteral("word-register-dialog"));
    Dialog(ID_PAGE_LAYOUT, QStringLiteral("page-layout-dialog"));

    ASSERT_TRUE(Main()->SendCommand(ID_FILE_PRINT_PREVIEW));
    auto* view = Main()->GetActiveView();
    ASSERT_NE(view, nullptr);
    PrintPreview* preview = view->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_GE(preview->PageCount(), 2);
    Shot(Main(), QStringLiteral("print-preview"));
    preview->Close();
}

// The clipboard shared with other programs, through their own tools: MURMO_COPY_COMMAND
// puts its standard input on the clipboard, MURMO_PASTE_COMMAND writes the clipboard out
// (wl-copy and wl-paste, or xclip).
TEST_F(DesktopTourTest, ClipboardWithOtherPrograms) {
    const QStringList copy = QProcess::splitCommand(qEnvironmentVariable("MURMO_COPY_COMMAND"));
    const QStringList paste = QProcess::splitCommand(qEnvironmentVariable("MURMO_PASTE_COMMAND"));
    if (copy.isEmpty() || paste.isEmpty())
        GTEST_SKIP() << "MURMO_COPY_COMMAND and MURMO_PASTE_COMMAND are not set";
    ASSERT_TRUE(Start());
    Main()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main()));
    QTest::qWait(300);

    Type(QStringLiteral("吾輩は猫である"));
    ActiveEdit()->selectAll();
    ASSERT_TRUE(Main()->SendCommand(ID_EDIT_COPY));
    QTest::qWait(300);
    QProcess out;
    out.start(paste.front(), paste.mid(1));
    // The other program's request is answered by this one's event loop.
    for (int i = 0; i < 100 && !out.waitForFinished(50); ++i) QApplication::processEvents();
    EXPECT_EQ(QString::fromUtf8(out.readAllStandardOutput()).trimmed(),
              QStringLiteral("吾輩は猫である"));

    QProcess in;
    in.start(copy.front(), copy.mid(1));
    in.write(QStringLiteral("名前はまだ無い").toUtf8());
    in.closeWriteChannel();
    for (int i = 0; i < 100 && !in.waitForFinished(50); ++i) QApplication::processEvents();
    QTest::qWait(300);
    ActiveEdit()->selectAll();
    ASSERT_TRUE(Main()->SendCommand(ID_EDIT_PASTE));
    EXPECT_EQ(ActiveEdit()->toPlainText(), QStringLiteral("名前はまだ無い"));
}
