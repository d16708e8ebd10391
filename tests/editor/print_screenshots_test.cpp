// Pictures of the printing dialogs and the preview, for the manual and for looking at:
// runs only when MURMO_SHOTS_DIR names a folder (under a real display, e.g. Xvfb).
#include <QApplication>
#include <QDir>
#include <QFontDialog>
#include <QLibraryInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include "EditorFixture.h"
#include "editor/PageLayoutDlg.h"
#include "editor/ViewSettings.h"
#include "framework/EditControl.h"
#include "framework/Frame.h"
#include "framework/PrintSetupDialog.h"
#include "framework/Printing.h"
#include "resources/ResourceIds.h"

namespace {

class PrintScreenshots : public EditorFixture {
protected:
    void SetUp() override {
        m_folder = qEnvironmentVariable("MURMO_SHOTS_DIR");
        if (m_folder.isEmpty()) GTEST_SKIP() << "MURMO_SHOTS_DIR is not set";
        EditorFixture::SetUp();
        QDir().mkpath(m_folder);
        // Qt's own dialogs in Japanese, as the program shows them.
        if (m_texts.load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QApplication::installTranslator(&m_texts);
        Settings().printFileName = 1;
        Settings().printDate = 1;
        Settings().printPageNumber = 1;
    }
    void TearDown() override {
        PrintHooks::printDialog = nullptr;
        PrintHooks::progress = nullptr;
        CPrintSetupDialog::s_hook = nullptr;
        QApplication::removeTranslator(&m_texts);
        if (!m_folder.isEmpty()) EditorFixture::TearDown();
    }
    void Shot(QWidget* widget, const char* name) {
        widget->show();
        widget->raise();
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
            QThread::msleep(30);
        }
        EXPECT_TRUE(widget->grab().save(m_folder + QLatin1Char('/') + QLatin1String(name)));
    }
    CMURMOView* ThreePages() {
        CMURMOView* view = NewDocument();
        QByteArray text;
        for (int i = 1; i <= 150; ++i)
            text +=
                Sjis("第") + QByteArray::number(i) + Sjis("行　これは印刷の見本の本文です。\r\n");
        view->SetWindowText(text);
        return view;
    }
    QString m_folder;
    QTranslator m_texts;
};

TEST_F(PrintScreenshots, DialogsAndPreview) {
    QPrinter& printer = m_app->Printer();
    if (printer.printerName().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(FilePath("shots.pdf"));
    }
    CMURMOView* view = ThreePages();
    PrintHooks::printDialog = [this](QPrinter& p) {
        QPrintDialog dialog(&p, Main());
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                          QAbstractPrintDialog::PrintCollateCopies |
                          QAbstractPrintDialog::PrintShowPageSize);
        Shot(&dialog, "print-dialog.png");
        return true;
    };
    PrintHooks::progress = [this](PrintProgressDialog& dialog, unsigned page) {
        if (page == 2) Shot(&dialog, "print-progress.png");
    };
    ASSERT_TRUE(Send(ID_FILE_PRINT));
    PrintHooks::progress = nullptr;

    m_app->SetPreviewPages(1);
    view->GetEditCtrl()->SetSel(3000, 3000);
    ASSERT_TRUE(Send(ID_FILE_PRINT_PREVIEW));
    ASSERT_NE(view->GetPrintPreview(), nullptr);
    Shot(Main(), "print-preview-one-page.png");
    view->GetPrintPreview()->SetPagesShown(2);
    Shot(Main(), "print-preview-two-pages.png");
    view->GetPrintPreview()->Close();

    CPrintSetupDialog::s_hook = [this](CPrintSetupDialog& dialog) {
        Shot(&dialog, "printer-setup.png");
        return false;
    };
    ASSERT_TRUE(Send(ID_FILE_PRINT_SETUP));
    CPrintSetupDialog::s_hook = nullptr;

    // Landscape pages two at a time.
    printer.setPageOrientation(QPageLayout::Landscape);
    m_app->SetPreviewPages(2);
    view->GetEditCtrl()->SetSel(0, 0);
    ASSERT_TRUE(Send(ID_FILE_PRINT_PREVIEW));
    ASSERT_NE(view->GetPrintPreview(), nullptr);
    Shot(Main(), "print-preview-landscape-two-pages.png");
    view->GetPrintPreview()->Close();
    printer.setPageOrientation(QPageLayout::Portrait);

    // The printer font's sample at 16 and at 72 points.
    for (const auto& sample : {std::pair{16, "printer-font-sample-16pt.png"},
                               std::pair{72, "printer-font-sample-72pt.png"}}) {
        const int points = sample.first;
        const char* const name = sample.second;
        QTimer::singleShot(0, [this, points, name] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            QFont font = dialog->currentFont();
            font.setPointSize(points);
            dialog->setCurrentFont(font);
            Shot(dialog, name);
            dialog->reject();
        });
        ASSERT_TRUE(Send(ID_PRINTER_FONT));
    }
}

TEST_F(PrintScreenshots, PageLayoutSwitches) {
    CPageLayoutDlg dialog;
    dialog.m_printFileName = 1;
    dialog.m_printDate = 0;
    dialog.m_printPageNumber = 1;
    CDialog::s_modalHook = [this](CDialog& d) {
        Shot(d.GetSafeHwnd(), "page-layout-dialog-switches.png");
        d.PressButton(IDCANCEL);
    };
    dialog.DoModal();
    CDialog::s_modalHook = nullptr;
}

}  // namespace
