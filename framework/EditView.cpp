#include "framework/EditView.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "framework/ControlBars.h"
#include "framework/DC.h"
#include "framework/Document.h"
#include "framework/EditControl.h"
#include "framework/FindReplaceDialog.h"
#include "framework/Font.h"
#include "framework/Frame.h"
#include "framework/Gui.h"
#include "framework/PrintInfo.h"
#include "framework/TextPrinter.h"
#include "framework/WinApp.h"
#include "resources/ResourceIds.h"

struct CEditView::Private {
    EditControl* edit = nullptr;
    int zoom = 0;
    QFont unzoomed;        // the control's font before the zoom
    bool ownFont = false;  // whether that was a font of its own, not the platform's
};

namespace {
// The sizes a zoomed font stays between.
constexpr int kMinZoomedPoints = 6;
constexpr int kMaxZoomedPoints = 200;
constexpr int kScreenPixelsPerInch = 96;

// Whether the clipboard holds text, asked once per change of the clipboard: asking the
// X clipboard's owner is a round trip, too slow for every idle update.
bool ClipboardHasText() {
    static int known = -1;
    static bool connected = false;
    QClipboard* clipboard = QApplication::clipboard();
    if (!connected) {
        connected = true;
        QObject::connect(clipboard, &QClipboard::dataChanged, [] { known = -1; });
    }
    if (known < 0) {
        const QMimeData* data = clipboard->mimeData();
        known = data && data->hasText() ? 1 : 0;
    }
    return known == 1;
}
}  // namespace

QString CEditView::TextLimitNote() {
    return QStringLiteral("文字数の上限 (%1 ﾊﾞｲﾄ) を超えるため、入力できませんでした。")
        .arg(QLocale(QLocale::English).toString(kTextLimit));
}

QString CEditView::ReplacedNote(int count) {
    return QStringLiteral("テキストに入れられない文字 %1 個を「?」に置き換えました。").arg(count);
}

CEditView::CEditView() : d(std::make_unique<Private>()) {
    OnCommand(ID_EDIT_UNDO, this, &CEditView::OnEditUndo);
    OnUpdateCommandUI(ID_EDIT_UNDO, this, &CEditView::OnUpdateNeedUndo);
    OnCommand(ID_EDIT_CUT, this, &CEditView::OnEditCut);
    OnUpdateCommandUI(ID_EDIT_CUT, this, &CEditView::OnUpdateNeedSel);
    OnCommand(ID_EDIT_COPY, this, &CEditView::OnEditCopy);
    OnUpdateCommandUI(ID_EDIT_COPY, this, &CEditView::OnUpdateNeedSel);
    OnCommand(ID_EDIT_PASTE, this, &CEditView::OnEditPaste);
    OnUpdateCommandUI(ID_EDIT_PASTE, this, &CEditView::OnUpdateNeedClip);
    OnCommand(ID_EDIT_CLEAR, this, &CEditView::OnEditClear);
    OnUpdateCommandUI(ID_EDIT_CLEAR, this, &CEditView::OnUpdateNeedSel);
    OnCommand(ID_EDIT_SELECT_ALL, this, &CEditView::OnEditSelectAll);
    OnUpdateCommandUI(ID_EDIT_SELECT_ALL, this, &CEditView::OnUpdateNeedText);
    OnCommand(ID_EDIT_FIND, this, &CEditView::OnEditFind);
    OnUpdateCommandUI(ID_EDIT_FIND, this, &CEditView::OnUpdateNeedText);
    OnCommand(ID_EDIT_REPLACE, this, &CEditView::OnEditReplace);
    OnUpdateCommandUI(ID_EDIT_REPLACE, this, &CEditView::OnUpdateNeedText);
    OnCommand(ID_EDIT_REPEAT, this, &CEditView::OnEditRepeat);
    OnUpdateCommandUI(ID_EDIT_REPEAT, this, &CEditView::OnUpdateNeedFind);
    // Beside the Parts' commands: redo, and searching again in a given direction.
    OnCommand(ID_EDIT_REDO, this, &CEditView::OnEditRedo);
    OnUpdateCommandUI(ID_EDIT_REDO, this, &CEditView::OnUpdateNeedRedo);
    OnCommand(ID_EDIT_FIND_NEXT, [this] {
        FindReplaceDialog::Repeat(d->edit, AfxGetMainWnd(), FindReplaceDialog::Direction::Down);
    });
    OnUpdateCommandUI(ID_EDIT_FIND_NEXT, this, &CEditView::OnUpdateNeedText);
    OnCommand(ID_EDIT_FIND_PREVIOUS, [this] {
        FindReplaceDialog::Repeat(d->edit, AfxGetMainWnd(), FindReplaceDialog::Direction::Up);
    });
    OnUpdateCommandUI(ID_EDIT_FIND_PREVIOUS, this, &CEditView::OnUpdateNeedText);
}

CEditView::~CEditView() = default;

QWidget* CEditView::CreateWidget(const CREATESTRUCT&, QWidget* parent) {
    d->edit = new EditControl(parent);
    d->edit->setFrameShape(QFrame::StyledPanel);
    return d->edit;
}

int CEditView::OnCreate(const CREATESTRUCT&) {
    d->edit->SetLimitText(kTextLimit);
    // Tab stops of kTabStopDialogUnits (eight average character widths) are kept by the
    // control itself, also when its font changes.
    // The window shows its document's text. A document that keeps no text of its own
    // (one window only) becomes modified by any change of the window's.
    if (CDocument* doc = GetDocument()) {
        if (std::shared_ptr<TextDocument> text = doc->GetTextDocument()) {
            d->edit->SetTextDocument(std::move(text));
        } else {
            QObject::connect(d->edit->document(), &QTextDocument::contentsChange, d->edit,
                             [this](int, int removed, int added) {
                                 if (CDocument* doc = GetDocument(); doc && (removed || added))
                                     doc->SetModifiedFlag(true);
                             });
        }
    }
    // The window's title marks the unsaved text.
    QObject::connect(d->edit->document(), &QTextDocument::modificationChanged, d->edit, [this] {
        if (CMDIChildWnd* frame = GetParentFrame()) frame->OnUpdateFrameTitle();
    });
    // Refused or changed input says why in the status bar: no desktop is sure to beep.
    QObject::connect(d->edit, &EditControl::maxTextReached, d->edit, [] {
        if (CMDIFrameWnd* frame = AfxGetMainWnd()) frame->SetMessageText(TextLimitNote());
    });
    QObject::connect(d->edit, &EditControl::charactersReplaced, d->edit, [](int count) {
        if (CMDIFrameWnd* frame = AfxGetMainWnd()) frame->SetMessageText(ReplacedNote(count));
    });
    QObject::connect(d->edit, &QPlainTextEdit::cursorPositionChanged, d->edit, [this] {
        if (CMDIFrameWnd* frame = AfxGetMainWnd(); frame && frame->GetActiveView() == this)
            ShowPlaceInStatusBar();
    });
    return 0;
}

void CEditView::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (activate) {
        // The window comes to the front: its display shows what changed while it was
        // covered before it is painted.
        d->edit->BringUpToDate();
        ShowPlaceInStatusBar();
    }
    CView::OnActivateView(activate, activateView, deactiveView);
}

void CEditView::ShowPlaceInStatusBar() const {
    CMDIFrameWnd* frame = AfxGetMainWnd();
    CStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    if (!bar) return;
    const QTextCursor caret = d->edit->textCursor();
    // The column counts characters: a surrogate pair (an emoji) is one.
    const QStringView text = d->edit->GetText();
    const qsizetype end = std::min<qsizetype>(caret.position(), text.size());
    const qsizetype start = std::max<qsizetype>(0, end - caret.positionInBlock());
    qsizetype column = end - start + 1;
    for (qsizetype i = start + 1; i < end; ++i)
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) --column;
    bar->SetDocumentPanes(PlaceText(caret.blockNumber() + 1, static_cast<int>(column)),
                          QString::fromUtf8(EncodingName(d->edit->GetEncoding())));
}

QString CEditView::PlaceText(int line, int column) {
    return QStringLiteral("%1 行  %2 桁").arg(line).arg(column);
}

EditControl* CEditView::GetEditCtrl() const {
    return d->edit;
}

QByteArray CEditView::GetWindowText() const {
    std::string bytes = d->edit->GetBytes();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

int CEditView::GetWindowTextLength() const {
    return d->edit->GetByteLength();
}

void CEditView::SetWindowText(const QByteArray& bytes) {
    // Every window of the document shows the new text.
    d->edit->SetBytes(std::string_view(bytes.constData(), bytes.size()));
}

void CEditView::SetPrinterFont(const QFont* font) {
    m_printerFont = font ? std::make_unique<QFont>(*font) : nullptr;
}

void CEditView::OnEditUndo() {
    d->edit->Undo();
}
void CEditView::OnEditRedo() {
    d->edit->Redo();
}
void CEditView::OnUpdateNeedRedo(CCmdUI* ui) {
    ui->Enable(d->edit->CanRedo());
}
void CEditView::OnEditCut() {
    d->edit->cut();
}
void CEditView::OnEditCopy() {
    d->edit->copy();
}
void CEditView::OnEditPaste() {
    d->edit->paste();
}
void CEditView::OnEditClear() {
    d->edit->Clear();
}
void CEditView::OnEditSelectAll() {
    d->edit->selectAll();
}

void CEditView::OnEditFind() {
    ShowFindReplace(false);
}
void CEditView::OnEditReplace() {
    ShowFindReplace(true);
}
void CEditView::OnEditRepeat() {
    FindReplaceDialog::Repeat(d->edit, AfxGetMainWnd());
}

void CEditView::ShowFindReplace(bool replace) {
    FindReplaceDialog::Open(
        d->edit, replace ? FindReplaceDialog::Mode::Replace : FindReplaceDialog::Mode::Find,
        AfxGetMainWnd());
}

FindReplaceDialog* CEditView::GetFindReplaceDialog() const {
    return FindReplaceDialog::Current();
}

void CEditView::OnUpdateNeedUndo(CCmdUI* ui) {
    ui->Enable(d->edit->CanUndo());
}
void CEditView::OnUpdateNeedSel(CCmdUI* ui) {
    ui->Enable(d->edit->HasSelection());
}
void CEditView::OnUpdateNeedClip(CCmdUI* ui) {
    ui->Enable(ClipboardHasText());
}
void CEditView::OnUpdateNeedText(CCmdUI* ui) {
    ui->Enable(d->edit->GetByteLength() > 0);
}
void CEditView::OnUpdateNeedFind(CCmdUI* ui) {
    ui->Enable(d->edit->GetByteLength() > 0 && !FindReplaceDialog::Settings().findWhat.isEmpty());
}

// ---------------------------------------------------------------------------------
// Printing

void CEditView::OnBeginPrinting(CDC* pDC, CPrintInfo*) {
    m_printText = d->edit->GetText().toString();  // the text as the job began
    m_aPageStart.assign(1, 0);
    m_pageStartChars.assign(1, 0);
    m_jobFont.reset();
    if (m_printerFont || !PrintsInScreenFont()) return;
    LOGFONT lf = QFontToLogFont(UnzoomedFont());
    const CScreenDC screenDC;
    ScaleFontToDevice(lf, screenDC, *pDC);
    m_jobFont = std::make_unique<QFont>(LogFontToQFont(lf));
}

bool CEditView::PrintsInScreenFont() const {
    // Without a printer font the body takes the screen font, scaled to the printer,
    // unless the control shows the system font; then it is the printer's default font.
    const bool ownFont = d->zoom != 0 ? d->ownFont : d->edit->testAttribute(Qt::WA_SetFont);
    return !m_printerFont && ownFont &&
           UnzoomedFont().family().compare(QLatin1String("System"), Qt::CaseInsensitive) != 0;
}

void CEditView::SetZoom(int points) {
    if (points == d->zoom) return;
    if (d->zoom == 0) {
        d->unzoomed = d->edit->font();
        d->ownFont = d->edit->testAttribute(Qt::WA_SetFont);
    }
    d->zoom = points;
    if (points == 0) {
        d->edit->setFont(d->ownFont ? d->unzoomed : QFont());
        if (!d->ownFont) d->edit->setAttribute(Qt::WA_SetFont, false);
        return;
    }
    QFont font = d->unzoomed;
    if (font.pixelSize() > 0) {
        // Screen fonts are sized in pixels, 96 to the inch.
        const int pixels = font.pixelSize() + (points * kScreenPixelsPerInch + 36) / 72;
        font.setPixelSize(std::clamp(pixels, (kMinZoomedPoints * kScreenPixelsPerInch + 71) / 72,
                                     kMaxZoomedPoints * kScreenPixelsPerInch / 72));
    } else {
        font.setPointSizeF(std::clamp(font.pointSizeF() + points, double{kMinZoomedPoints},
                                      double{kMaxZoomedPoints}));
    }
    d->edit->setFont(font);
}

int CEditView::Zoom() const {
    return d->zoom;
}

QFont CEditView::UnzoomedFont() const {
    return d->zoom != 0 ? d->unzoomed : d->edit->font();
}

std::optional<QFont> CEditView::PrintBodyFont() const {
    if (m_printerFont) return *m_printerFont;
    if (m_jobFont) return *m_jobFont;
    return std::nullopt;
}

void CEditView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    CView::OnPrepareDC(pDC, pInfo);
    if (!pInfo) return;
    pInfo->m_bContinuePrinting = true;
    if (pInfo->m_nCurPage > m_pageStartChars.size() && !PaginateTo(pDC, pInfo))
        pInfo->m_bContinuePrinting = false;
}

bool CEditView::PaginateTo(CDC* pDC, CPrintInfo* pInfo) {
    // The pages are laid out by the same OnPrint that draws them, with output off, so
    // that page breaks in preview and on paper agree.
    const unsigned wanted = pInfo->m_nCurPage;
    const CRect rect = pInfo->m_rectDraw;
    const bool output = pDC->IsOutputEnabled();
    pDC->SetOutputEnabled(false);
    pInfo->m_nCurPage = static_cast<unsigned>(m_pageStartChars.size());
    while (pInfo->m_nCurPage < wanted) {
        const size_t pages = m_pageStartChars.size();
        pInfo->m_rectDraw = {0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES)};
        OnPrint(pDC, pInfo);
        if (m_pageStartChars.size() == pages) break;  // the text ran out
        ++pInfo->m_nCurPage;
    }
    const bool reached = wanted <= m_pageStartChars.size();
    pDC->SetOutputEnabled(output);
    pInfo->m_rectDraw = rect;
    pInfo->m_nCurPage = wanted;
    return reached;
}

void CEditView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    const size_t page = pInfo->m_nCurPage;
    if (page == 0 || page > m_pageStartChars.size()) return;
    const std::optional<QFont> body = PrintBodyFont();
    const QFont previous = body ? pDC->SelectFont(*body) : pDC->GetCurrentFont();
    const int start = m_pageStartChars[page - 1];
    const int next =
        PrintInsideRect(*pDC, m_printText, start, pInfo->m_rectDraw, d->edit->IsWrapped());
    if (next < m_printText.size() && page == m_pageStartChars.size()) {
        m_pageStartChars.push_back(next);
        m_aPageStart.push_back(m_aPageStart.back() +
                               d->edit->ByteLengthOf(m_printText.mid(start, next - start)));
    }
    if (body) pDC->SelectFont(previous);
}

void CEditView::OnEndPrinting(CDC*, CPrintInfo*) {
    m_aPageStart.clear();
    m_pageStartChars.clear();
    m_printText.clear();
    m_jobFont.reset();
}
