#include "framework/Printing.h"

#include <dlfcn.h>

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPalette>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/DC.h"
#include "framework/Document.h"
#include "framework/Frame.h"
#include "framework/Gui.h"
#include "framework/PrintInfo.h"
#include "framework/View.h"
#include "framework/WinApp.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

std::function<bool(QPrinter&)> PrintHooks::printDialog;
std::function<void(PrintProgressDialog&, unsigned)> PrintHooks::progress;
std::function<QString()> PrintHooks::queueRefusal;

namespace {

// The print system's answer to the job Qt handed it. Qt submits a job to a CUPS queue
// at the end of the page loop and does not look at the answer, so a queue that refuses
// jobs would pass for a printed job: the answer is read from the print system's own
// library, which Qt's print support has loaded, in the thread that submitted the job.
class QueueAnswer {
public:
    QueueAnswer() {
        // Only a library already loaded: without it no job went to a queue.
        m_library = dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (!m_library) return;
        m_setError = reinterpret_cast<SetError>(dlsym(m_library, "_cupsSetError"));
        m_lastError = reinterpret_cast<LastError>(dlsym(m_library, "cupsLastError"));
        m_lastErrorText = reinterpret_cast<LastErrorText>(dlsym(m_library, "cupsLastErrorString"));
    }
    ~QueueAnswer() {
        if (m_library) dlclose(m_library);
    }
    QueueAnswer(const QueueAnswer&) = delete;
    QueueAnswer& operator=(const QueueAnswer&) = delete;

    // Forgets the answer to anything before the job.
    void Clear() {
        if (m_setError) m_setError(0, nullptr, 0);
    }
    // Why the queue refused the job, or an empty string when it took it.
    QString Refusal() const {
        if (!m_lastError || m_lastError() < kFirstError) return QString();
        const char* text = m_lastErrorText ? m_lastErrorText() : nullptr;
        return text && *text ? QString::fromUtf8(text)
                             : QStringLiteral("IPP %1").arg(m_lastError());
    }

private:
    using SetError = void (*)(int, const char*, int);
    using LastError = int (*)();
    using LastErrorText = const char* (*)();
    static constexpr int kFirstError = 0x0400;  // IPP status codes from here on are errors

    void* m_library = nullptr;
    SetError m_setError = nullptr;
    LastError m_lastError = nullptr;
    LastErrorText m_lastErrorText = nullptr;
};

PrintResult g_lastResult = PrintResult::Declined;

QPrinter& JobPrinter() {
    if (CWinApp* app = AfxGetApp()) return app->Printer();
    static QPrinter fallback(QPrinter::HighResolution);
    fallback.setResolution(kPrintResolution);
    return fallback;
}

QWidget* DialogParent() {
    return AfxGetMainWnd();
}

QString DocumentTitle(const CView& view) {
    const CDocument* doc = view.GetDocument();
    return doc ? doc->GetTitle() : QString();
}

// "%u ﾍﾟｰｼﾞ" and the like from the string table, with the numbers in order.
QString FormatPages(const QString& format, std::initializer_list<unsigned> numbers) {
    QString text = format;
    for (unsigned n : numbers) {
        const qsizetype at = text.indexOf(QLatin1String("%u"));
        if (at < 0) break;
        text.replace(at, 2, QString::number(n));
    }
    return text;
}

CRect PageRect(const CDC& dc) {
    return {0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)};
}

CRect PaperMargins(const QPrinter& printer) {
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    auto units = [](double d) { return std::max(0, qRound(d)); };
    return {units(page.left() - paper.left()), units(page.top() - paper.top()),
            units(paper.right() - page.right()), units(paper.bottom() - page.bottom())};
}

}  // namespace

bool HasPrinter(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
    return !printer.printerName().isEmpty() &&
           QPrinterInfo::availablePrinterNames().contains(printer.printerName());
}

PrintResult LastPrintResult() {
    return g_lastResult;
}

// ---------------------------------------------------------------------------------
// The view's part

bool CView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
    if (pInfo)
        pInfo->m_bContinuePrinting =
            pInfo->GetMaxPage() != CPrintInfo::kUnknownMaxPage || pInfo->m_nCurPage == 1;
}

void CView::OnPrint(CDC*, CPrintInfo*) {
    OnDraw();
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

bool CView::DoPreparePrinting(CPrintInfo* pInfo) {
    QPrinter& printer = JobPrinter();
    pInfo->m_pPrinter = &printer;
    if (pInfo->m_bPreview) return true;
    if (pInfo->m_bDirect) {
        // The command line may name the printer ("pt").
        const CWinApp* app = AfxGetApp();
        const CCommandLineInfo* cmd = app ? app->CommandLineInfo() : nullptr;
        if (cmd && cmd->m_nShellCommand == CCommandLineInfo::FilePrintTo) {
            if (!QPrinterInfo::availablePrinterNames().contains(cmd->m_strPrinterName)) {
                g_lastResult = PrintResult::NotStarted;
                AfxMessageBox(AfxString(AFX_IDP_FAILED_TO_START_PRINT) + QLatin1Char('\n') +
                              AfxString(IDS_PRINTER_NOT_FOUND, cmd->m_strPrinterName));
                return false;
            }
            printer.setOutputFormat(QPrinter::NativeFormat);
            printer.setPrinterName(cmd->m_strPrinterName);
        }
        if (!HasPrinter(printer)) {
            g_lastResult = PrintResult::NotStarted;
            AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
            return false;
        }
        return true;
    }
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    bool accepted;
    if (PrintHooks::printDialog) {
        accepted = PrintHooks::printDialog(printer);
    } else {
        QPrintDialog dialog(&printer, DialogParent());
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                          QAbstractPrintDialog::PrintCollateCopies |
                          QAbstractPrintDialog::PrintShowPageSize);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted) {
        g_lastResult = PrintResult::Declined;
        return false;
    }
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        pInfo->m_nFromPage = static_cast<unsigned>(printer.fromPage());
        pInfo->m_nToPage = static_cast<unsigned>(std::max(printer.toPage(), printer.fromPage()));
    }
    return true;
}

void CView::OnFilePrint() {
    // Print from the preview: it closes first, as it does with its own print button.
    if (m_preview) {
        m_preview->Print();
        return;
    }
    RunPrintJob(*this, false);
}

void CView::OnFilePrintDirect() {
    if (m_preview) EndPrintPreview();
    RunPrintJob(*this, true);
}

void CView::OnFilePrintPreview() {
    if (m_preview) return;
    auto info = std::make_unique<CPrintInfo>();
    info->m_bPreview = true;
    if (CWinApp* app = AfxGetApp())
        info->m_nNumPreviewPages = static_cast<unsigned>(app->PreviewPages());
    if (!OnPreparePrinting(info.get())) return;
    m_preview = std::make_unique<PrintPreview>(*this, std::move(info));
    if (!m_preview->Start()) EndPrintPreview();
}

void CView::EndPrintPreview() {
    // The preview goes at the end of this function, also when called from its own button.
    std::unique_ptr<PrintPreview> preview = std::move(m_preview);
    if (preview) preview->Close();
}

// ---------------------------------------------------------------------------------
// The print job

PrintProgressDialog::PrintProgressDialog(const QString& document, const QString& printer,
                                         QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("印刷中"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    auto centred = [&](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        return label;
    };
    centred(QStringLiteral("印刷中"));
    centred(document);
    centred(AfxString(AFX_IDS_PRINTONPORT, printer));
    m_page = centred(QString());
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setDefault(true);
    layout->addWidget(cancel, 0, Qt::AlignCenter);
    connect(cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    setMinimumWidth(260);
}

void PrintProgressDialog::SetPage(unsigned page) {
    m_page->setText(FormatPages(LoadString(AFX_IDS_PRINTPAGENUM), {page}));
}

PageLoopEnd PrintPages(CView& view, CDC& dc, CPrintInfo& info,
                       const std::function<bool(unsigned)>& beforePage) {
    const unsigned first = std::max(info.GetFromPage(), info.GetMinPage());
    const unsigned last = std::min(info.GetToPage(), info.GetMaxPage());
    for (info.m_nCurPage = first; info.m_nCurPage <= last; ++info.m_nCurPage) {
        if (beforePage && !beforePage(info.m_nCurPage)) return PageLoopEnd::Stopped;
        view.OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting) break;
        if (!dc.StartPage()) return PageLoopEnd::Failed;
        info.m_rectDraw = PageRect(dc);
        view.OnPrint(&dc, &info);
        if (info.m_nCurPage == CPrintInfo::kUnknownMaxPage) break;
    }
    return PageLoopEnd::Done;
}

PrintResult RunPrintJob(CView& view, bool direct) {
    CPrintInfo info;
    info.m_bDirect = direct;
    if (!view.OnPreparePrinting(&info)) return g_lastResult;
    QPrinter& printer = info.m_pPrinter ? *info.m_pPrinter : JobPrinter();
    printer.setResolution(kPrintResolution);
    printer.setDocName(DocumentTitle(view));
    info.m_paperMargins = PaperMargins(printer);

    CDC dc(&printer, nullptr);
    dc.m_bPrinting = true;
    const QString printerName = printer.outputFormat() == QPrinter::PdfFormat
                                    ? printer.outputFileName()
                                    : printer.printerName();
    PrintProgressDialog progress(DocumentTitle(view), printerName, DialogParent());
    progress.show();
    QApplication::processEvents();
    view.OnBeginPrinting(&dc, &info);

    QPainter painter;
    if (!HasPrinter(printer) || !painter.begin(&printer)) {
        progress.hide();
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        view.OnEndPrinting(&dc, &info);
        return g_lastResult = PrintResult::NotStarted;
    }
    dc.SetPainter(&painter);
    const bool toQueue = printer.outputFormat() == QPrinter::NativeFormat;
    QueueAnswer queue;
    queue.Clear();

    const PageLoopEnd end = PrintPages(view, dc, info, [&](unsigned page) {
        progress.SetPage(page);
        QApplication::processEvents();
        if (PrintHooks::progress) PrintHooks::progress(progress, page);
        return !progress.IsCancelled();
    });
    PrintResult result = end == PageLoopEnd::Stopped  ? PrintResult::Cancelled
                         : end == PageLoopEnd::Failed ? PrintResult::Failed
                                                      : PrintResult::Printed;
    if (result == PrintResult::Cancelled) printer.abort();
    dc.SetPainter(nullptr);
    if (painter.isActive() && !painter.end() && result == PrintResult::Printed)
        result = PrintResult::Failed;
    if (printer.printerState() == QPrinter::Error && result == PrintResult::Printed)
        result = PrintResult::Failed;
    // The queue may still refuse the job it was handed when the painter ended.
    QString refusal;
    if (result == PrintResult::Printed && toQueue)
        refusal = PrintHooks::queueRefusal ? PrintHooks::queueRefusal() : queue.Refusal();
    if (!refusal.isEmpty()) result = PrintResult::Failed;
    progress.hide();
    if (result == PrintResult::Failed) {
        QString text = AfxString(AFX_IDP_FAILED_TO_START_PRINT);
        if (toQueue) text += QLatin1Char('\n') + printerName;
        if (!refusal.isEmpty()) text += QLatin1Char('\n') + refusal;
        AfxMessageBox(text);
    }
    view.OnEndPrinting(&dc, &info);
    return g_lastResult = result;
}

// ---------------------------------------------------------------------------------
// Print preview

PrintPreview::PrintPreview(CView& view, std::unique_ptr<CPrintInfo> info)
    : m_view(view), m_info(std::move(info)) {}

PrintPreview::~PrintPreview() {
    RestoreFrame();
    if (m_container) m_container->deleteLater();
}

bool PrintPreview::Start() {
    QPrinter* printer = m_info->m_pPrinter ? m_info->m_pPrinter : &JobPrinter();
    m_info->m_pPrinter = printer;
    printer->setResolution(kPrintResolution);
    m_pagesShown = m_info->m_nNumPreviewPages == 2 ? 2 : 1;

    // The preview takes the view's place: the view is no longer the active one.
    m_view.OnActivateView(false, nullptr, &m_view);
    m_dc = std::make_unique<CDC>(printer, nullptr);
    m_dc->m_bPrinting = true;
    m_view.OnBeginPrinting(m_dc.get(), m_info.get());
    m_begun = true;
    const unsigned startPage = std::max(1u, m_info->m_nCurPage);

    QMainWindow* main = AfxGetMainWnd();
    m_container = new QWidget(main);
    m_container->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(m_container);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    auto button = [&](const QString& text, void (PrintPreview::*slot)()) {
        auto* b = new QPushButton(text, m_container);
        b->setFocusPolicy(Qt::TabFocus);
        QObject::connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("印刷(&P)..."), &PrintPreview::Print);
    m_next = button(QStringLiteral("次ﾍﾟｰｼﾞ(&N)"), &PrintPreview::NextPage);
    m_prev = button(QStringLiteral("前ﾍﾟｰｼﾞ(&V)"), &PrintPreview::PrevPage);
    m_pages = new QPushButton(m_container);
    m_pages->setFocusPolicy(Qt::TabFocus);
    QObject::connect(m_pages, &QPushButton::clicked, this,
                     [this] { SetPagesShown(m_pagesShown == 1 ? 2 : 1); });
    bar->addWidget(m_pages);
    button(QStringLiteral("拡大(&I)"), &PrintPreview::ZoomIn);
    button(QStringLiteral("縮小(&U)"), &PrintPreview::ZoomOut);
    button(QStringLiteral("閉じる(&C)"), &PrintPreview::Close);
    m_description = new QLabel(m_container);
    bar->addWidget(m_description);
    bar->addStretch();

    m_pageArea = new QWidget(m_container);
    m_pageArea->setAutoFillBackground(true);
    QPalette gray = m_pageArea->palette();
    gray.setColor(QPalette::Window, Qt::gray);  // the preview's own background
    m_pageArea->setPalette(gray);
    m_pageArea->installEventFilter(this);
    layout->addWidget(m_pageArea, 1);
    m_widget = new QPrintPreviewWidget(printer, m_pageArea);
    QObject::connect(m_widget, &QPrintPreviewWidget::paintRequested, this,
                     [this](QPrinter* p) { RenderPages(p); });
    QObject::connect(m_widget, &QPrintPreviewWidget::previewChanged, this,
                     [this] { UpdateControls(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_container);
    QObject::connect(escape, &QShortcut::activated, this, &PrintPreview::Close);
    auto* pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), m_container);
    QObject::connect(pageDown, &QShortcut::activated, this, &PrintPreview::NextPage);
    auto* pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), m_container);
    QObject::connect(pageUp, &QShortcut::activated, this, &PrintPreview::PrevPage);

    m_leadingBlank = m_pagesShown == 2 ? 1 : 0;
    m_widget->setViewMode(m_pagesShown == 2 ? QPrintPreviewWidget::FacingPagesView
                                            : QPrintPreviewWidget::SinglePageView);
    m_widget->setZoomMode(QPrintPreviewWidget::FitInView);
    m_widget->updatePreview();
    PlacePages();
    ShowPage(static_cast<int>(startPage));

    if (main) {
        // Toolbars and menus are out of the way while the preview shows.
        for (QToolBar* toolbar : main->findChildren<QToolBar*>())
            if (toolbar->isVisible()) {
                toolbar->hide();
                m_hiddenBars.emplace_back(toolbar);
            }
        if (QWidget* menu = main->menuWidget(); menu && menu->isEnabled()) {
            menu->setEnabled(false);
            m_disabledMenu = menu;
        }
        if (QWidget* client = main->centralWidget()) client->installEventFilter(this);
        PlaceOverClientArea();
    } else {
        m_container->resize(800, 600);
    }
    m_container->show();
    m_container->raise();
    // Showing lays the pages out again, which moves the view to the first one.
    QApplication::processEvents();
    ShowPage(static_cast<int>(startPage));
    m_widget->setFocus();
    UpdateControls();
    return true;
}

void PrintPreview::PlaceOverClientArea() {
    QMainWindow* main = AfxGetMainWnd();
    if (!m_container || !main || !main->centralWidget()) return;
    m_container->setGeometry(main->centralWidget()->geometry());
}

// The preview fits the pages in sight to its width or its height. Fitted to the width
// (landscape pages, or two of them, in a tall window) it would show the rows above and
// below as well, the blank before page 1 among them: the preview is then made only as
// high as the pages in sight, in the middle of the area.
void PrintPreview::PlacePages() {
    if (!m_pageArea || !m_widget) return;
    const QRect area = m_pageArea->rect();
    QRect place = area;
    const QPrinter* printer = m_info->m_pPrinter;
    if (printer && m_widget->zoomMode() == QPrintPreviewWidget::FitInView) {
        const QSizeF paper = printer->pageLayout().fullRect(QPageLayout::Point).size();
        const int scrollBar = m_widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const double width = m_pagesShown * paper.width();
        if (width > 0 && paper.height() > 0) {
            // A little lower than exact, so that the fit is by the height.
            const int high =
                static_cast<int>(0.96 * (area.width() - scrollBar - 8) * paper.height() / width) +
                8;
            if (high < area.height()) {
                place.setHeight(std::max(1, high));
                place.moveTop((area.height() - place.height()) / 2);
            }
        }
    }
    if (m_widget->geometry() != place) m_widget->setGeometry(place);
}

bool PrintPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pageArea) {
        if (event->type() == QEvent::Resize) PlacePages();
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) PlaceOverClientArea();
    return QObject::eventFilter(watched, event);
}

void PrintPreview::RestoreFrame() {
    if (QMainWindow* main = AfxGetMainWnd())
        if (QWidget* client = main->centralWidget()) client->removeEventFilter(this);
    for (const QPointer<QWidget>& bar : m_hiddenBars)
        if (bar) bar->show();
    m_hiddenBars.clear();
    if (m_disabledMenu) m_disabledMenu->setEnabled(true);
    m_disabledMenu = nullptr;
}

void PrintPreview::RenderPages(QPrinter* printer) {
    QPainter painter;
    if (!painter.begin(printer)) return;
    CDC dc(printer, &painter);
    dc.m_bPrinting = true;
    m_info->m_paperMargins = PaperMargins(*printer);
    const unsigned shown = m_info->m_nCurPage;
    // Every page, whatever the range of the last print.
    m_info->m_nFromPage = 1;
    m_info->m_nToPage = CPrintInfo::kUnknownMaxPage;
    // The facing view puts its first page alone on the right, as a book's cover: a
    // blank page before page 1 makes every row the pair 1-2, 3-4 ...
    if (m_leadingBlank > 0) dc.StartPage();
    PrintPages(m_view, dc, *m_info);
    m_info->m_nCurPage = shown;
    dc.SetPainter(nullptr);
    painter.end();
}

int PrintPreview::CurrentPage() const {
    if (!m_widget) return 0;
    const int page = std::max(1, m_widget->currentPage() - m_leadingBlank);
    // Either page of a pair in sight may be the widget's current one; the pair starts
    // at an odd page.
    return m_pagesShown == 2 && page % 2 == 0 ? page - 1 : page;
}

int PrintPreview::PageCount() const {
    return m_widget ? std::max(0, m_widget->pageCount() - m_leadingBlank) : 0;
}

void PrintPreview::ShowPage(int page) {
    m_widget->setCurrentPage(page + m_leadingBlank);
}

void PrintPreview::UpdateControls() {
    if (!m_widget) return;
    const int current = CurrentPage();
    const int count = PageCount();
    m_info->m_nCurPage = static_cast<unsigned>(std::max(1, current));
    m_next->setEnabled(current + m_pagesShown - 1 < count);
    m_prev->setEnabled(current > 1);
    m_pages->setText(LoadString(m_pagesShown == 1 ? AFX_IDS_TWOPAGE : AFX_IDS_ONEPAGE));
    const QStringList formats = LoadString(AFX_IDS_PREVIEWPAGEDESC).split(QLatin1Char('\n'));
    const unsigned cur = static_cast<unsigned>(current);
    if (m_pagesShown == 2 && current < count && formats.size() > 1)
        m_description->setText(FormatPages(formats[1], {cur, cur + 1}));
    else
        m_description->setText(FormatPages(formats[0], {cur}));
    m_description->setText(m_description->text() + QStringLiteral(" / %1").arg(count));
}

void PrintPreview::NextPage() {
    if (CurrentPage() + m_pagesShown - 1 < PageCount()) ShowPage(CurrentPage() + m_pagesShown);
    UpdateControls();
}

void PrintPreview::PrevPage() {
    if (CurrentPage() > 1) ShowPage(std::max(1, CurrentPage() - m_pagesShown));
    UpdateControls();
}

void PrintPreview::SetPagesShown(int pages) {
    const int current = CurrentPage();
    m_pagesShown = pages == 2 ? 2 : 1;
    m_leadingBlank = m_pagesShown == 2 ? 1 : 0;
    m_widget->setViewMode(m_pagesShown == 2 ? QPrintPreviewWidget::FacingPagesView
                                            : QPrintPreviewWidget::SinglePageView);
    m_widget->setZoomMode(QPrintPreviewWidget::FitInView);
    PlacePages();
    m_widget->updatePreview();  // with or without the blank page
    // Two pages begin at an odd page, so that the pair is the one the label names.
    ShowPage(m_pagesShown == 2 && current % 2 == 0 ? current - 1 : current);
    UpdateControls();
}

void PrintPreview::ZoomIn() {
    m_widget->zoomIn();
    PlacePages();  // a zoomed preview has the whole area
}

void PrintPreview::ZoomOut() {
    m_widget->zoomOut();
    PlacePages();
}

void PrintPreview::Print() {
    CView& view = m_view;
    view.EndPrintPreview();  // this preview is gone from here on
    RunPrintJob(view, false);
}

void PrintPreview::Close() {
    // Called through the view, which lets this object go afterwards; a close button
    // or key first hands the preview back to the view.
    if (m_view.GetPrintPreview() == this) {
        m_view.EndPrintPreview();
        return;
    }
    if (CWinApp* app = AfxGetApp()) app->SetPreviewPages(m_pagesShown);
    RestoreFrame();
    if (m_container) m_container->hide();
    if (m_begun) {
        m_begun = false;
        m_view.OnEndPrinting(m_dc.get(), m_info.get());
    }
    m_view.OnActivateView(true, &m_view, nullptr);
    if (QWidget* widget = m_view.GetWidget()) widget->setFocus();
}
