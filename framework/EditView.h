#pragma once
// A view whose window is a multi-line edit control on its document's text, presented as
// code page 932 bytes: the edit commands, find and replace, raw serialisation and the
// printer font.
#include <QByteArray>
#include <QFont>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "framework/View.h"

class EditControl;
class FindReplaceDialog;

class CEditView : public CView {
public:
    static constexpr int kTextLimit = 0xFFFFF;  // 1,048,575 bytes
    static constexpr int kTabStopDialogUnits = 32;
    // The status-bar notes for input refused at the text limit and for characters that
    // became "?".
    static QString TextLimitNote();
    static QString ReplacedNote(int count);

    CEditView();
    ~CEditView() override;

    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    int OnCreate(const CREATESTRUCT& cs) override;
    // The active view shows the caret's line and column and the text's encoding in the
    // status bar.
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    void ShowPlaceInStatusBar() const;
    static QString PlaceText(int line, int column);  // "3 行  5 桁"

    EditControl* GetEditCtrl() const;

    // The whole text as code page 932 bytes (CR LF line ends unless the file had bare LF).
    QByteArray GetWindowText() const;
    void SetWindowText(const QByteArray& bytes);
    int GetWindowTextLength() const;

    void SetPrinterFont(const QFont* font);
    const QFont* GetPrinterFont() const { return m_printerFont.get(); }

    // Printing: the text laid out page by page in the body font, from the start of each
    // page in the page-start table.
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // Lays out the pages before pInfo->m_nCurPage with output off; false when the text
    // ends before that page.
    bool PaginateTo(CDC* pDC, CPrintInfo* pInfo);
    // The byte offset at which each page begins (entry 0: page 1 at offset 0).
    const std::vector<int>& PageStarts() const { return m_aPageStart; }
    // The font the body of the current job is printed in: the printer font, else the one
    // made from the screen font; nullopt for the printer's default font.
    std::optional<QFont> PrintBodyFont() const;
    // Whether a job would print the body in the screen font (no printer font, and a
    // screen font of the control's own other than the system font).
    bool PrintsInScreenFont() const;

    // The zoom of this view's screen font, in points added to its size: the text shows
    // larger or smaller, printing keeps the font without it.
    void SetZoom(int points);
    int Zoom() const;
    // The control's font without the zoom.
    QFont UnzoomedFont() const;

    // Edit commands and their update handlers.
    void OnEditUndo();
    void OnEditRedo();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditClear();
    void OnEditSelectAll();
    void OnEditFind();
    void OnEditReplace();
    void OnEditRepeat();
    void OnUpdateNeedUndo(CCmdUI* ui);
    void OnUpdateNeedRedo(CCmdUI* ui);
    void OnUpdateNeedSel(CCmdUI* ui);
    void OnUpdateNeedClip(CCmdUI* ui);
    void OnUpdateNeedText(CCmdUI* ui);
    void OnUpdateNeedFind(CCmdUI* ui);

    FindReplaceDialog* GetFindReplaceDialog() const;

private:
    void ShowFindReplace(bool replace);

    struct Private;
    std::unique_ptr<Private> d;
    std::unique_ptr<QFont> m_printerFont;

    std::vector<int> m_aPageStart;      // byte offsets
    std::vector<int> m_pageStartChars;  // the same pages, positions in m_printText
    QString m_printText;                // the text as the job began
    std::unique_ptr<QFont> m_jobFont;   // made from the screen font for one job
};
