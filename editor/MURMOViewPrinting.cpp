// CMURMOView's printing: the job's time stamp and wrapping, the page header and footer
// around the edit view's body, the preview at the caret's page, and the printer font.
#include <QPrinter>

#include "editor/MURMODoc.h"
#include "editor/MURMOView.h"
#include "editor/PageDecorations.h"
#include "editor/ViewSettings.h"
#include "framework/DC.h"
#include "framework/EditControl.h"
#include "framework/Gui.h"
#include "framework/PrintInfo.h"
#include "framework/Printing.h"
#include "framework/TextPrinter.h"
#include "framework/WinApp.h"
#include "resources/ResourceIds.h"

namespace {

PageItems ItemsFromSettings(const ViewSettings& s) {
    return {s.printFileName != 0, s.printDate != 0, s.printPageNumber != 0};
}

}  // namespace

bool CMURMOView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CMURMOView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
    ReadPrintTimestamp();
    // The view wraps for the whole job. It switches in place, so caret, scroll position
    // and undo history come out of the job as they went in.
    m_wrapOnBeforePrint = IsWrapOn();
    if (!m_wrapOnBeforePrint) SetWrapMode(true);
    CEditView::OnBeginPrinting(pDC, pInfo);
    if (!pInfo->m_bPreview) return;
    // The preview knows its pages and opens at the one that holds the caret, wherever
    // that is in the text.
    CWaitCursor wait;
    pInfo->m_nCurPage = CPrintInfo::kUnknownMaxPage;
    OnPrepareDC(pDC, pInfo);
    int start = 0, end = 0;
    GetEditCtrl()->GetSel(start, end);
    pInfo->m_nCurPage = PageOfOffset(PageStarts(), start);
    pInfo->SetMaxPage(static_cast<unsigned>(PageStarts().size()));
}

void CMURMOView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    const CMURMODoc* doc = GetDocument();
    const QString title = doc ? doc->GetTitle() : QString();
    // h comes from the context's own font: the body font is selected only inside the base.
    const int h = pDC->GetTextMetrics().tmHeight;
    const CRect page = DecoratedPageRect(pInfo->m_rectDraw, pInfo->m_paperMargins, h);
    const PageItems items = ItemsFromSettings(m_context.settings);
    DrawPageHeader(*pDC, page, title, ThePrintTimestamp(), items);
    pInfo->m_rectDraw = PageBodyRect(page, h);
    CEditView::OnPrint(pDC, pInfo);
    DrawPageFooter(*pDC, page, h, pInfo->m_nCurPage, items);
}

void CMURMOView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {
    CEditView::OnEndPrinting(pDC, pInfo);
    if (!m_wrapOnBeforePrint) SetWrapMode(false);
}

void CMURMOView::OnPrinterFont() {
    CWaitCursor wait;
    CWinApp* app = AfxGetApp();
    if (!app || !HasPrinter(app->Printer())) return;
    const CDC printer(&app->Printer(), nullptr);
    if (printer.GetDeviceCaps(LOGPIXELSY) <= 0) return;
    const CScreenDC screen;
    // The dialog starts at the font the body would print in now, in screen units (the
    // printer font and the printer's default font are in the printer's).
    LOGFONT font{};
    if (!m_printerFont.IsNull()) {
        font = m_printerFont.GetLogFont();
        ScaleFontToDevice(font, printer, screen);
    } else if (PrintsInScreenFont()) {
        font = QFontToLogFont(UnzoomedFont());
    } else {
        const QFont fallback = printer.DefaultFont();
        font = QFontToLogFont(fallback);
        SetFaceName(font, QFontInfo(fallback).family());
        ScaleFontToDevice(font, printer, screen);
    }
    CFontDialog dialog(&font, GetWidget(), AfxString(IDS_PRINTER_FONT_TITLE));
    if (dialog.DoModal() != IDOK) return;
    font = dialog.GetLogFont();
    ScaleFontToDevice(font, screen, printer);
    m_printerFont.DeleteObject();
    if (m_printerFont.CreateFontIndirect(font) && m_printerFont.Get() != nullptr) {
        SetPrinterFont(m_printerFont.Get());
        m_context.settings.printerFont = font;
    } else {
        SetPrinterFont(nullptr);
    }
}
