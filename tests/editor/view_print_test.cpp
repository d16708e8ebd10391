// Printing from the editor view: header, footer and margins on every page as the view
// draws them through a recording device context, the preview at the caret's page, the
// view's state after a job, the body font, the printer font command and real jobs into
// a PDF file.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDialog>
#include <QFontInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <cstring>

#include "EditorFixture.h"
#include "editor/MURMODoc.h"
#include "editor/PageDecorations.h"
#include "editor/ViewSettings.h"
#include "framework/DC.h"
#include "framework/EditControl.h"
#include "framework/Font.h"
#include "framework/Frame.h"
#include "framework/PrintInfo.h"
#include "framework/PrintSetupDialog.h"
#include "framework/Printing.h"
#include "framework/TextPrinter.h"
#include "resources/ResourceIds.h"
#include "speech/SpeechState.h"

namespace {

constexpr int kWidth = 2400;
constexpr int kHeight = 3300;

using Texts = std::vector<CRecordingDC::Text>;

class ViewPrint : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        Settings().printFileName = 1;
        Settings().printDate = 1;
        Settings().printPageNumber = 1;
        SetPrintClock([] { return QDateTime(QDate(1997, 1, 3), QTime(15, 4, 5)); });
        PrintHooks::printDialog = [](QPrinter&) { return true; };
    }
    void TearDown() override {
        SetPrintClock(nullptr);
        PrintHooks::printDialog = nullptr;
        PrintHooks::progress = nullptr;
        EditorFixture::TearDown();
    }

    // A job as the framework runs it, on a recording context of 300 dots per inch whose
    // printable area lies paperMargins from the paper's edges (by default, none: the
    // whole paper is printable).
    static std::unique_ptr<CRecordingDC> Record(CMURMOView* view, bool preview = false,
                                                const CRect& paperMargins = {}) {
        auto dc = std::make_unique<CRecordingDC>(300, kWidth, kHeight);
        dc->m_bPrinting = true;
        CPrintInfo info;
        info.m_bPreview = preview;
        info.m_paperMargins = paperMargins;
        view->OnBeginPrinting(dc.get(), &info);
        PrintPages(*view, *dc, info);
        view->OnEndPrinting(dc.get(), &info);
        return dc;
    }

    // h of the header and footer: the context's default font without external leading.
    static int HeaderHeight() {
        CRecordingDC dc(300, kWidth, kHeight);
        return dc.GetTextMetrics().tmHeight;
    }
    // Lines of body text on one page in the default font, the whole paper printable: the
    // header and footer keep the margin from the paper's edges, the body the margin from
    // them.
    static int LinesPerPage() {
        CRecordingDC dc(300, kWidth, kHeight);
        const int m = PageMargin(HeaderHeight());
        return (kHeight - 4 * m) / MeasureTextLayout(dc).lineHeight;
    }
    // Numbered lines, CR LF, for pages pages (the last one half full).
    static QByteArray PagesOfText(int pages) {
        QByteArray text;
        const int lines = (pages - 1) * LinesPerPage() + LinesPerPage() / 2;
        for (int i = 0; i < lines; ++i) text += "line " + QByteArray::number(i) + "\r\n";
        return text;
    }
    static const CRecordingDC::Text* Find(const Texts& texts, const QString& text) {
        for (const auto& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }
    static Texts Body(const Texts& texts) {
        Texts body;
        for (const auto& t : texts)
            if (t.text.startsWith(QLatin1String("line"))) body.push_back(t);
        return body;
    }
    void UsePdfPrinter(const QString& name, int dpi = 300) {
        QPrinter& printer = m_app->Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(name.isEmpty() ? QString() : FilePath(name));
        printer.setResolution(dpi);
        // The printable area of the recording context: 8 × 11 inches without margins.
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QSizeF(8, 11), QPageSize::Inch));
        printer.setPageOrientation(QPageLayout::Portrait);
    }
};

TEST_F(ViewPrint, HeaderAndFooterOfPageTwo) {
    CMURMOView* view = NewDocument();
    view->SetWindowText(PagesOfText(3));
    const QString title = view->GetDocument()->GetTitle();
    const int h = HeaderHeight();
    const int m = h + 2 * (h / 4);
    CRecordingDC measure(300, kWidth, kHeight);
    const int lineHeight = MeasureTextLayout(measure).lineHeight;
    const struct Case {
        const char* name;
        CRect paperMargins;
        CRect page;  // where the header, the body and the footer lie
    } cases[] = {
        // The whole paper printable: nothing nearer than the margin to its edges.
        {"printable to the edges", {}, {m, m, kWidth - m, kHeight - m}},
        // The printer's own margins are wide enough: the printable area as it is.
        {"the printer's margins", {m, m + 10, m, m + 1}, {0, 0, kWidth, kHeight}},
        // Narrower ones: moved in by what they lack.
        {"narrow margins", {m - 20, 0, m, m / 2}, {20, m, kWidth, kHeight - (m - m / 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dc = Record(view, false, c.paperMargins);
        const Texts page = dc->Page(2);
        ASSERT_FALSE(page.empty());
        const auto* name = Find(page, title);
        ASSERT_NE(name, nullptr) << title.toStdString();
        EXPECT_EQ(name->x, c.page.left);
        EXPECT_EQ(name->y, c.page.top);
        const auto* date = Find(page, QStringLiteral("97/01/03 15:04:5"));
        ASSERT_NE(date, nullptr);
        // The default font's date is wider than 330 units: it ends at the page's right.
        ASSERT_GT(measure.GetTextExtent(date->text), 330);
        EXPECT_EQ(date->x, c.page.right - measure.GetTextExtent(date->text));
        EXPECT_EQ(date->y, c.page.top);
        const auto* number = Find(page, QStringLiteral("-2-"));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->x, c.page.left + (c.page.right - c.page.left) / 2);
        EXPECT_EQ(number->y, c.page.bottom - h);
        // The body starts m in from the page's top and left and ends m above its bottom,
        // nothing past its right.
        const Texts body = Body(page);
        ASSERT_FALSE(body.empty());
        EXPECT_EQ(body.front().x, c.page.left + m);
        EXPECT_EQ(body.front().y, c.page.top + m);
        EXPECT_LE(body.back().y + lineHeight, c.page.bottom - m);
        EXPECT_EQ(static_cast<int>(body.size()), (c.page.Height() - 2 * m) / lineHeight);
        for (const auto& t : page) EXPECT_LE(t.x + measure.GetTextExtent(t.text), c.page.right);
    }
    // With the whole paper printable, page 2 begins where page 1's lines end.
    EXPECT_EQ(Body(Record(view)->Page(2)).front().text,
              QStringLiteral("line %1").arg(LinesPerPage()));
}

TEST_F(ViewPrint, TheDateStaysInsideThePrintableWidth) {
    const QString date = QStringLiteral("97/01/03 15:04:5");
    const CRect page{0, 0, kWidth, kHeight};
    const struct Case {
        const char* name;
        int pixelSize;  // 0: the context's default font
    } cases[] = {{"default font", 0}, {"narrow", 20}, {"wider than the page", 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingDC dc(300, kWidth, kHeight);
        if (c.pixelSize > 0) {
            QFont font = dc.GetCurrentFont();
            font.setPixelSize(c.pixelSize);
            dc.SelectFont(font);
        }
        const int width = dc.GetTextExtent(date);
        const int left = DateLeft(dc, page, date);
        if (width <= 330) {
            EXPECT_EQ(left, kWidth - 330);  // where it always was
        } else if (width <= kWidth) {
            EXPECT_EQ(left + width, kWidth);  // its right end at the edge
        } else {
            EXPECT_EQ(left, 0);
        }
    }
}

TEST_F(ViewPrint, EveryPageHasTheTimeTheJobBegan) {
    int calls = 0;
    SetPrintClock([&calls] {
        ++calls;
        return QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)).addSecs(calls);
    });
    CMURMOView* view = NewDocument();
    view->SetWindowText(PagesOfText(3));
    auto dc = Record(view);
    ASSERT_EQ(dc->pages, 3);
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_NE(Find(dc->Page(p), QStringLiteral("24/12/31 23:59:59")), nullptr);
        EXPECT_NE(Find(dc->Page(p), FormatPageNumber(p)), nullptr);
    }
    EXPECT_EQ(calls, 1);
}

TEST_F(ViewPrint, ItemsOffKeepMarginsAndPageBreaks) {
    CMURMOView* view = NewDocument();
    view->SetWindowText(PagesOfText(3));
    const auto on = Record(view);
    Settings().printFileName = 0;
    Settings().printDate = 0;
    Settings().printPageNumber = 0;
    const auto off = Record(view);
    ASSERT_EQ(off->pages, on->pages);
    for (int p = 1; p <= on->pages; ++p) {
        SCOPED_TRACE(p);
        const Texts withItems = Body(on->Page(p));
        const Texts without = off->Page(p);
        ASSERT_EQ(without.size(), withItems.size());  // nothing but the body
        for (size_t i = 0; i < without.size(); ++i) {
            EXPECT_EQ(without[i].text, withItems[i].text);
            EXPECT_EQ(without[i].x, withItems[i].x);
            EXPECT_EQ(without[i].y, withItems[i].y);
        }
    }
}

TEST_F(ViewPrint, EmptyTextIsOnePageWithHeaderAndFooter) {
    CMURMOView* view = NewDocument();
    auto dc = Record(view);
    EXPECT_EQ(dc->pages, 1);
    ASSERT_EQ(dc->texts.size(), 3u);
    EXPECT_EQ(dc->texts[0].text, view->GetDocument()->GetTitle());
    EXPECT_EQ(dc->texts[1].text, QStringLiteral("97/01/03 15:04:5"));
    EXPECT_EQ(dc->texts[2].text, QStringLiteral("-1-"));
}

TEST_F(ViewPrint, PreviewKnowsItsPagesAndStartsAtTheCaretsPage) {
    CMURMOView* view = NewDocument();
    const QByteArray text = PagesOfText(3);
    view->SetWindowText(text);
    struct Case {
        QByteArray caretBefore;  // the caret goes to the start of this line
        unsigned page;
    };
    const Case cases[] = {
        {"line 0\r", 1},
        {"line " + QByteArray::number(LinesPerPage() + 3) + "\r", 2},
        {"line " + QByteArray::number(2 * LinesPerPage()) + "\r", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caretBefore.toStdString());
        const int offset = static_cast<int>(text.indexOf(c.caretBefore));
        view->GetEditCtrl()->SetSel(offset, offset);
        CRecordingDC dc(300, kWidth, kHeight);
        CPrintInfo info;
        info.m_bPreview = true;
        view->OnBeginPrinting(&dc, &info);
        EXPECT_EQ(info.m_nCurPage, c.page);
        EXPECT_EQ(info.GetMaxPage(), 3u);
        EXPECT_TRUE(dc.texts.empty());  // laid out, not drawn
        view->OnEndPrinting(&dc, &info);
    }
}

// A window behind a maximised one prints the text as it is now, and its preview opens at
// the page its caret has been moved to by the edits made in front.
TEST_F(ViewPrint, AWindowBehindAMaximisedOnePrintsTheTextAsItIsNow) {
    CMURMOView* front = NewDocument();
    front->SetWindowText(PagesOfText(3));
    CMURMOView* behind = NewWindow();
    ASSERT_NE(behind, nullptr);
    const QByteArray caretLine = "line " + QByteArray::number(LinesPerPage() + 3) + "\r";
    const int caret = static_cast<int>(front->GetWindowText().indexOf(caretLine));
    behind->GetEditCtrl()->SetSel(caret, caret);  // on page 2
    Activate(front);
    front->GetParentFrame()->showMaximized();
    QApplication::processEvents();
    QString page;
    for (int i = 0; i < LinesPerPage(); ++i) page += QStringLiteral("line new %1\n").arg(i);
    front->GetEditCtrl()->SetSel(0, 0);
    ASSERT_TRUE(front->GetEditCtrl()->ReplaceSel(page));
    ASSERT_TRUE(behind->GetEditCtrl()->IsBehind());

    CRecordingDC dc(300, kWidth, kHeight);
    CPrintInfo info;
    info.m_bPreview = true;
    behind->OnBeginPrinting(&dc, &info);
    EXPECT_EQ(info.m_nCurPage, 3u);
    EXPECT_EQ(info.GetMaxPage(), 4u);
    behind->OnEndPrinting(&dc, &info);

    const Texts body = Body(Record(behind)->texts);
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.front().text, QStringLiteral("line new 0"));
    EXPECT_FALSE(behind->IsWrapOn());
    EXPECT_EQ(behind->GetEditCtrl()->CaretByteOffset(), front->GetWindowText().indexOf(caretLine));
}

TEST_F(ViewPrint, PreviewFindsTheCaretBeyondOffset65535) {
    CMURMOView* view = NewDocument();
    QByteArray text;
    for (int i = 0; text.size() < 200000; ++i) text += "line " + QByteArray::number(i) + "\r\n";
    view->SetWindowText(text);
    const int offset = 150000;
    view->GetEditCtrl()->SetSel(offset, offset);
    CRecordingDC dc(300, kWidth, kHeight);
    CPrintInfo info;
    info.m_bPreview = true;
    view->OnBeginPrinting(&dc, &info);
    const std::vector<int> starts = view->PageStarts();
    ASSERT_GT(starts.size(), 10u);
    ASSERT_LE(static_cast<size_t>(info.m_nCurPage), starts.size());
    EXPECT_LE(starts[info.m_nCurPage - 1], offset);
    if (info.m_nCurPage < starts.size()) {
        EXPECT_GT(starts[info.m_nCurPage], offset);
    }
    EXPECT_GT(starts[info.m_nCurPage - 1], 65535);
    view->OnEndPrinting(&dc, &info);
}

TEST_F(ViewPrint, LongLinesWrapInPrintAndTheViewComesOutAsItWent) {
    CMURMOView* view = Open(WriteFile("long.txt", PagesOfText(2) + QByteArray(3000, 'w') + "\r\n"));
    ASSERT_NE(view, nullptr);
    EditControl* edit = view->GetEditCtrl();
    ASSERT_FALSE(view->IsWrapOn());
    edit->setFocus();
    edit->SetSel(20, 20);
    QTest::keyClicks(edit, "ab");
    edit->verticalScrollBar()->setValue(30);
    QApplication::processEvents();
    const QByteArray before = view->GetWindowText();
    const int caret = edit->CaretByteOffset();
    const int scroll = edit->verticalScrollBar()->value();

    auto dc = Record(view);
    int wrappedPieces = 0;
    for (const auto& t : dc->texts)
        if (t.text.startsWith(QLatin1Char('w'))) {
            ++wrappedPieces;
            EXPECT_LE(t.x + dc->GetTextExtent(t.text), kWidth);
        }
    EXPECT_GT(wrappedPieces, 3);

    EXPECT_FALSE(view->IsWrapOn());
    EXPECT_EQ(view->GetWindowText(), before);
    EXPECT_EQ(edit->CaretByteOffset(), caret);
    EXPECT_EQ(edit->verticalScrollBar()->value(), scroll);
    ASSERT_TRUE(edit->CanUndo());
    edit->Undo();
    EXPECT_FALSE(view->GetWindowText().contains("ab"));

    // A view that wrapped before still wraps.
    view->SetWrapMode(true);
    Record(view);
    EXPECT_TRUE(view->IsWrapOn());
}

TEST_F(ViewPrint, BodyFontIsPrinterFontElseScaledScreenFontElseTheDefault) {
    InstallFontSubstitutions();
    auto face = [](const char* name, int height) {
        LOGFONT lf{};
        lf.lfHeight = height;
        lf.lfWeight = FW_NORMAL;
        std::strcpy(lf.lfFaceName, name);
        return lf;
    };
    const CRecordingDC printer(300, kWidth, kHeight);
    const QFont printerDefault = printer.DefaultFont();
    struct Case {
        const char* label;
        LOGFONT screen;   // height 0: none of its own
        LOGFONT printer;  // height 0: none
        QString family;
        int pixelSize;
    };
    const Case cases[] = {
        {"printer font", face("IPAGothic", -20), face("IPAPGothic", -70), "IPAPGothic", 70},
        {"screen font scaled", face("IPAGothic", -20), {}, "IPAGothic", 63},  // 62.5
        {"system font",
         face("System", 16),
         {},
         printerDefault.family(),
         printerDefault.pixelSize()},
        {"no font of its own", {}, {}, printerDefault.family(), printerDefault.pixelSize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Settings().screenFont = c.screen;
        Settings().printerFont = c.printer;
        CMURMOView* view = NewDocument();
        view->SetWindowText("line 1\r\nline 2");
        auto dc = Record(view);
        const Texts body = Body(dc->texts);
        ASSERT_EQ(body.size(), 2u);
        EXPECT_EQ(body[0].family, c.family);
        EXPECT_EQ(body[0].pixelSize, c.pixelSize);
        // The header keeps the context's own font.
        const auto* number = Find(dc->texts, QStringLiteral("-1-"));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->pixelSize, printerDefault.pixelSize());
        CloseWindow(view);
    }
}

TEST_F(ViewPrint, PrinterFontIsStoredInThePrintersUnits) {
    UsePdfPrinter(QStringLiteral("font.pdf"), 600);
    CMURMOView* view = NewDocument();
    std::vector<int> offered;
    CFontDialog::s_hook = [&offered](LOGFONT& lf) {
        offered.push_back(lf.lfHeight);
        lf.lfHeight = -16;
        std::strcpy(lf.lfFaceName, "IPAGothic");
        return true;
    };
    ASSERT_TRUE(Send(ID_PRINTER_FONT));
    EXPECT_EQ(Settings().printerFont.lfHeight, -100);
    ASSERT_NE(view->GetPrinterFont(), nullptr);
    EXPECT_EQ(view->GetPrinterFont()->pixelSize(), 100);
    ASSERT_TRUE(Send(ID_PRINTER_FONT));
    ASSERT_EQ(offered.size(), 2u);
    // No printer font yet: the dialog starts at the printer's default font, in screen units.
    const CDC printer(&m_app->Printer(), nullptr);
    EXPECT_EQ(offered[0], MulDiv(-printer.DefaultFont().pixelSize(), 96, 600));
    EXPECT_EQ(offered[1], -16);

    // Cancel changes nothing.
    CFontDialog::s_hook = [](LOGFONT& lf) {
        lf.lfHeight = -40;
        return false;
    };
    ASSERT_TRUE(Send(ID_PRINTER_FONT));
    EXPECT_EQ(Settings().printerFont.lfHeight, -100);
    EXPECT_EQ(view->GetPrinterFont()->pixelSize(), 100);

    // Without a printer the dialog does not even open.
    UsePdfPrinter(QString());
    bool opened = false;
    CFontDialog::s_hook = [&opened](LOGFONT&) { return opened = true; };
    ASSERT_TRUE(Send(ID_PRINTER_FONT));
    EXPECT_FALSE(opened);
    EXPECT_EQ(Settings().printerFont.lfHeight, -100);
}

TEST_F(ViewPrint, ThePrinterFontDialogStartsAtTheFontThatWillPrint) {
    UsePdfPrinter(QStringLiteral("font.pdf"));
    InstallFontSubstitutions();
    LOGFONT screen{};
    screen.lfHeight = -20;
    std::strcpy(screen.lfFaceName, "IPAGothic");
    const CDC printer(&m_app->Printer(), nullptr);
    const QFont fallback = printer.DefaultFont();
    struct Case {
        const char* name;
        LOGFONT screenFont;  // height 0: none of its own
        QString family;
        int height;
    };
    const Case cases[] = {
        {"the screen font", screen, QStringLiteral("IPAGothic"), -20},
        {"the printer's default font",
         {},
         QFontInfo(fallback).family(),
         MulDiv(-fallback.pixelSize(), 96, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().screenFont = c.screenFont;
        Settings().printerFont = {};
        CMURMOView* view = NewDocument();
        LOGFONT offered{};
        CFontDialog::s_hook = [&offered](LOGFONT& lf) {
            offered = lf;
            return false;
        };
        ASSERT_TRUE(Send(ID_PRINTER_FONT));
        EXPECT_EQ(QString::fromLatin1(offered.lfFaceName), c.family);
        EXPECT_EQ(offered.lfHeight, c.height);
        CloseWindow(view);
    }
}

// What the real font dialogs show: their own titles, a sample, each style once.
TEST_F(ViewPrint, FontDialogsAreTitledShowASampleAndListEachStyleOnce) {
    UsePdfPrinter(QStringLiteral("font.pdf"));
    QTranslator qtTexts;  // the Japanese texts that name Italic and Oblique alike
    if (qtTexts.load(QStringLiteral("qtbase_ja"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    InstallFontStyleNames();
    NewDocument();
    struct Seen {
        QString title;
        QString sample;
        bool sampleFits = false;
        QStringList cutAt;  // sizes at which the sample is not seen whole
        QStringList repeated;
    };
    for (const auto& [command, title] : {std::pair{ID_FONT_SETTING, "フォントの設定"},
                                         std::pair{ID_PRINTER_FONT, "ﾌﾟﾘﾝﾀ用ﾌｫﾝﾄの設定"}}) {
        SCOPED_TRACE(title);
        Seen seen;
        QTimer::singleShot(0, [&seen] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen.title = dialog->windowTitle();
            if (auto* sample = dialog->findChild<QLabel*>(QStringLiteral("fontSample"))) {
                seen.sample = sample->text();
                seen.sampleFits = sample->isVisible();
                // Whole at every size the dialog lists, and at its own size while it fits.
                for (int points : {8, 12, 16, 20, 28, 36, 48, 72}) {
                    QFont font(QStringLiteral("Noto Sans CJK JP"));
                    font.setPointSize(points);
                    dialog->setCurrentFont(font);
                    QApplication::processEvents();
                    const QRect box = sample->contentsRect();
                    const QRect text = QFontMetrics(sample->font())
                                           .boundingRect(box, Qt::AlignCenter, sample->text());
                    if (!box.contains(text)) seen.cutAt << QString::number(points);
                    if (points == 8 && sample->font().pointSize() != 8) seen.cutAt << "8 shrunk";
                }
            }
            for (QListView* list : dialog->findChildren<QListView*>()) {
                QStringList entries;
                for (int row = 0; row < list->model()->rowCount(); ++row) {
                    const QString entry = list->model()->index(row, 0).data().toString();
                    if (entries.contains(entry)) seen.repeated << entry;
                    entries << entry;
                }
            }
            dialog->reject();
        });
        ASSERT_TRUE(Send(command));
        EXPECT_EQ(seen.title, QString::fromUtf8(title));
        EXPECT_EQ(seen.sample, QStringLiteral("あア亜 ｱｲｳ AaBb 123"));
        EXPECT_TRUE(seen.sampleFits);
        EXPECT_TRUE(seen.cutAt.isEmpty()) << seen.cutAt.join(' ').toStdString();
        EXPECT_TRUE(seen.repeated.isEmpty()) << seen.repeated.join(' ').toStdString();
    }
    QCoreApplication::removeTranslator(&qtTexts);
}

// ---------------------------------------------------------------------------------
// Real jobs into a PDF file

int PdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray pdf = file.readAll();
    return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") +
                            pdf.count("/Type /Page/") + pdf.count("/Type /Page "));
}

TEST_F(ViewPrint, PrintCommandWritesEveryPage) {
    UsePdfPrinter(QStringLiteral("job.pdf"));
    CMURMOView* view = NewDocument();
    view->SetWindowText(PagesOfText(3));
    int dialogs = 0;
    PrintHooks::printDialog = [&dialogs](QPrinter&) { return ++dialogs > 0; };
    std::vector<unsigned> pages;
    PrintHooks::progress = [&pages](PrintProgressDialog& dialog, unsigned page) {
        EXPECT_TRUE(dialog.isVisible());
        pages.push_back(page);
    };
    ASSERT_TRUE(Send(ID_FILE_PRINT));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(LastPrintResult(), PrintResult::Printed);
    EXPECT_EQ(PdfPageCount(FilePath("job.pdf")), 3);
    // The progress dialog asks once more for the page after the last one.
    EXPECT_EQ(pages, (std::vector<unsigned>{1, 2, 3, 4}));
    EXPECT_TRUE(m_messages.shown.empty());
    EXPECT_FALSE(view->IsWrapOn());

    // Printing without the dialog.
    QFile::remove(FilePath("job.pdf"));
    ASSERT_TRUE(Send(ID_FILE_PRINT_DIRECT));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(PdfPageCount(FilePath("job.pdf")), 3);
}

TEST_F(ViewPrint, CancelledDialogOrProgressAndJobsThatCannotStart) {
    CMURMOView* view = NewDocument();
    view->SetWindowText(PagesOfText(3));

    // The print dialog cancelled: no job at all.
    UsePdfPrinter(QStringLiteral("none.pdf"));
    PrintHooks::printDialog = [](QPrinter&) { return false; };
    ASSERT_TRUE(Send(ID_FILE_PRINT));
    EXPECT_EQ(LastPrintResult(), PrintResult::Declined);
    EXPECT_FALSE(QFile::exists(FilePath("none.pdf")));

    // Cancel in the progress dialog before page 2.
    PrintHooks::printDialog = [](QPrinter&) { return true; };
    PrintHooks::progress = [](PrintProgressDialog& dialog, unsigned page) {
        if (page == 2) dialog.Cancel();
    };
    ASSERT_TRUE(Send(ID_FILE_PRINT));
    EXPECT_EQ(LastPrintResult(), PrintResult::Cancelled);
    EXPECT_FALSE(view->IsWrapOn());
    PrintHooks::progress = nullptr;

    // A job that cannot start: its message, and the view gets its wrap mode back.
    m_app->Printer().setOutputFileName(FilePath("no/such/folder/job.pdf"));
    ASSERT_TRUE(Send(ID_FILE_PRINT));
    EXPECT_EQ(LastPrintResult(), PrintResult::NotStarted);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, "印刷を開始できませんでした。");
    EXPECT_FALSE(view->IsWrapOn());

    // No printer at all: the direct job says so too.
    UsePdfPrinter(QString());
    ASSERT_TRUE(Send(ID_FILE_PRINT_DIRECT));
    EXPECT_EQ(LastPrintResult(), PrintResult::NotStarted);
    EXPECT_EQ(m_messages.shown.size(), 2u);
}

TEST_F(ViewPrint, PreviewShowsTheCaretsPageAndGivesTheViewBack) {
    UsePdfPrinter(QStringLiteral("preview.pdf"));
    m_app->SetPreviewPages(0);
    CMURMOView* view = NewDocument();
    const QByteArray text = PagesOfText(3);
    view->SetWindowText(text);
    const int offset =
        static_cast<int>(text.indexOf("line " + QByteArray::number(LinesPerPage() + 1) + "\r"));
    view->GetEditCtrl()->SetSel(offset, offset);
    ASSERT_TRUE(Send(ID_SPEAK));
    ASSERT_TRUE(view->IsStepping());

    ASSERT_TRUE(Send(ID_FILE_PRINT_PREVIEW));
    PrintPreview* preview = view->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->CurrentPage(), 2);
    EXPECT_EQ(preview->PageCount(), 3);
    EXPECT_EQ(preview->PagesShown(), 1);
    EXPECT_TRUE(preview->Widget()->isVisible());
    EXPECT_TRUE(Engine().State().stopRequested != 0);  // deactivated: speech stops
    EXPECT_TRUE(view->IsWrapOn());                     // wrapped for the job

    preview->NextPage();
    EXPECT_EQ(preview->CurrentPage(), 3);
    preview->NextPage();
    EXPECT_EQ(preview->CurrentPage(), 3);
    preview->PrevPage();
    preview->PrevPage();
    EXPECT_EQ(preview->CurrentPage(), 1);
    preview->SetPagesShown(2);
    EXPECT_EQ(preview->PreviewWidget()->viewMode(), QPrintPreviewWidget::FacingPagesView);
    preview->Close();
    EXPECT_EQ(view->GetPrintPreview(), nullptr);
    EXPECT_FALSE(view->IsWrapOn());  // OnEndPrinting ran
    EXPECT_TRUE(view->PageStarts().empty());
    EXPECT_EQ(m_app->PreviewPages(), 2);
    EXPECT_FALSE(QFile::exists(FilePath("preview.pdf")));  // nothing printed

    // The next preview shows two pages.
    ASSERT_TRUE(Send(ID_FILE_PRINT_PREVIEW));
    ASSERT_NE(view->GetPrintPreview(), nullptr);
    EXPECT_EQ(view->GetPrintPreview()->PagesShown(), 2);
    // Print from the preview closes it and prints.
    view->GetPrintPreview()->Print();
    EXPECT_EQ(view->GetPrintPreview(), nullptr);
    EXPECT_EQ(PdfPageCount(FilePath("preview.pdf")), 3);
    EXPECT_FALSE(view->IsWrapOn());
}

// The pages the preview shows, as the user counts them: the preview's page items in
// reading order, those at least half in sight.
std::vector<int> PagesInSight(PrintPreview& preview) {
    auto* view = preview.PreviewWidget()->findChild<QGraphicsView*>();
    if (!view || !view->scene()) return {};
    QList<QGraphicsItem*> items = view->scene()->items();
    std::sort(items.begin(), items.end(), [](QGraphicsItem* a, QGraphicsItem* b) {
        const QPointF pa = a->sceneBoundingRect().topLeft(), pb = b->sceneBoundingRect().topLeft();
        return std::abs(pa.y() - pb.y()) > 1 ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    const int blank = preview.PreviewWidget()->pageCount() - preview.PageCount();
    std::vector<int> shown;
    const QRect sight = view->viewport()->rect();
    for (int i = 0; i < items.size(); ++i) {
        const QRect r = view->mapFromScene(items[i]->sceneBoundingRect()).boundingRect();
        const QRect seen = r & sight;
        if (2 * seen.width() * seen.height() >= r.width() * r.height())
            shown.push_back(i + 1 - blank);
    }
    return shown;
}

QString PreviewLabel(PrintPreview& preview) {
    for (QLabel* label : preview.Widget()->findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("ﾍﾟｰｼﾞ"))) return label->text();
    return QString();
}

TEST_F(ViewPrint, TwoPagePreviewShowsThePairItsLabelNames) {
    UsePdfPrinter(QStringLiteral("preview.pdf"));
    m_app->SetPreviewPages(2);
    CMURMOView* view = NewDocument();
    view->SetWindowText(PagesOfText(5));
    ASSERT_TRUE(Send(ID_FILE_PRINT_PREVIEW));
    PrintPreview* preview = view->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    preview->Widget()->resize(1200, 800);
    QApplication::processEvents();
    const struct Step {
        const char* label;
        std::vector<int> pages;
    } steps[] = {
        {"1 - 2 ﾍﾟｰｼﾞ / 5", {1, 2}},
        {"3 - 4 ﾍﾟｰｼﾞ / 5", {3, 4}},
        {"5 ﾍﾟｰｼﾞ / 5", {5}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        EXPECT_EQ(PreviewLabel(*preview), QString::fromUtf8(step.label));
        EXPECT_EQ(PagesInSight(*preview), step.pages);
        EXPECT_EQ(preview->PageCount(), 5);
        preview->NextPage();
        QApplication::processEvents();
    }
    // Back to one page and to two again from page 4: the pair 3 - 4.
    preview->SetPagesShown(1);
    preview->PrevPage();
    QApplication::processEvents();
    EXPECT_EQ(PagesInSight(*preview), std::vector<int>{4});
    preview->SetPagesShown(2);
    QApplication::processEvents();
    EXPECT_EQ(PreviewLabel(*preview), QStringLiteral("3 - 4 ﾍﾟｰｼﾞ / 5"));
    EXPECT_EQ(PagesInSight(*preview), (std::vector<int>{3, 4}));
    preview->Close();
}

TEST_F(ViewPrint, LandscapePagesSitSideBySideAsPortraitOnes) {
    UsePdfPrinter(QStringLiteral("preview.pdf"));
    m_app->Printer().setPageOrientation(QPageLayout::Landscape);
    const struct Case {
        const char* name;
        int pagesShown;
        QSize window;
        int pagesOfText;  // portrait pages of text
        const char* label;
        std::vector<int> pages;
    } cases[] = {
        {"two of one page", 2, {1200, 800}, 1, "1 ﾍﾟｰｼﾞ / 1", {1}},
        {"two of many", 2, {1200, 800}, 3, "1 - 2 ﾍﾟｰｼﾞ / ", {1, 2}},
        {"two in a tall window", 2, {700, 1000}, 3, "1 - 2 ﾍﾟｰｼﾞ / ", {1, 2}},
        {"one in a tall window", 1, {700, 1000}, 3, "1 ﾍﾟｰｼﾞ / ", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_app->SetPreviewPages(c.pagesShown);
        CMURMOView* view = NewDocument();
        view->SetWindowText(PagesOfText(c.pagesOfText));
        ASSERT_TRUE(Send(ID_FILE_PRINT_PREVIEW));
        PrintPreview* preview = view->GetPrintPreview();
        ASSERT_NE(preview, nullptr);
        preview->Widget()->resize(c.window);
        QApplication::processEvents();
        EXPECT_TRUE(PreviewLabel(*preview).startsWith(QString::fromUtf8(c.label)))
            << PreviewLabel(*preview).toStdString();
        EXPECT_EQ(PagesInSight(*preview), c.pages);
        // Zoomed, the preview has the whole area again.
        preview->ZoomIn();
        QApplication::processEvents();
        EXPECT_EQ(preview->PreviewWidget()->height(),
                  preview->PreviewWidget()->parentWidget()->height());
        preview->Close();
        ASSERT_TRUE(Send(ID_FILE_CLOSE));
    }
}

TEST_F(ViewPrint, ClosingTheWindowWithThePreviewOpen) {
    UsePdfPrinter(QStringLiteral("preview.pdf"));
    CMURMOView* view = NewDocument();
    view->SetWindowText(PagesOfText(2));
    ASSERT_TRUE(Send(ID_FILE_PRINT_PREVIEW));
    ASSERT_NE(view->GetPrintPreview(), nullptr);
    CloseWindow(view);
    QApplication::processEvents();
    EXPECT_EQ(ActiveView(), nullptr);
}

TEST_F(ViewPrint, PrinterSetupChoiceIsThePrintersOnOkOnly) {
    QPrinter& printer = m_app->Printer();
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        CPrintSetupDialog::s_hook = [ok](CPrintSetupDialog& dialog) {
            EXPECT_TRUE(dialog.PortraitButton()->isChecked());
            dialog.LandscapeButton()->setChecked(true);
            dialog.PaperBox()->setCurrentIndex(dialog.PaperBox()->findText(QStringLiteral("A5")));
            return ok;
        };
        ASSERT_TRUE(Send(ID_FILE_PRINT_SETUP));
        EXPECT_EQ(printer.pageLayout().orientation(),
                  ok ? QPageLayout::Landscape : QPageLayout::Portrait);
        EXPECT_EQ(printer.pageLayout().pageSize().id(), ok ? QPageSize::A5 : QPageSize::A4);
    }
    CPrintSetupDialog::s_hook = nullptr;
}

}  // namespace
