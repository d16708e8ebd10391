#pragma once
// The description of one print or preview job that the framework hands to the view's
// print overrides.
#include <QString>

class QPrinter;

// A rectangle in device units; right and bottom lie just outside it.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Height() const { return bottom - top; }
    bool operator==(const CRect&) const = default;
};

class CPrintInfo {
public:
    static constexpr unsigned kUnknownMaxPage = 0xFFFF;

    void SetMaxPage(unsigned page) { m_nMaxPage = page; }
    unsigned GetMinPage() const { return m_nMinPage; }
    unsigned GetMaxPage() const { return m_nMaxPage; }
    // The pages the user chose in the print dialog (all pages by default).
    unsigned GetFromPage() const { return m_nFromPage; }
    unsigned GetToPage() const { return m_nToPage; }

    bool m_bPreview = false;          // the job is a print preview
    bool m_bDirect = false;           // printing without the print dialog
    bool m_bContinuePrinting = true;  // cleared when the text ran out on an earlier page
    unsigned m_nCurPage = 1;          // counted from 1
    unsigned m_nNumPreviewPages = 0;  // pages the preview shows at once (0: the default)
    CRect m_rectDraw;                 // the printable area of the current page
    // How far the printable area lies from each edge of the paper (right and bottom
    // from the right and the bottom edge); all 0 where the whole paper is printable.
    CRect m_paperMargins;
    QPrinter* m_pPrinter = nullptr;  // the printer the job goes to
    QString m_strPageDesc;           // preview's page description format

    unsigned m_nMinPage = 1;
    unsigned m_nMaxPage = kUnknownMaxPage;
    unsigned m_nFromPage = 1;
    unsigned m_nToPage = kUnknownMaxPage;
};
