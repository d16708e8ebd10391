#include "framework/EditView.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "framework/Document.h"
#include "framework/Frame.h"
#include "framework/Gui.h"
#include "framework/core/Cp932.h"
#include "resources/ResourceIds.h"

namespace {

// The edit control's text as code page 932 bytes and back.
QByteArray EncodeText(const QString& text, cp932::LineEnd style) {
    std::string bytes = cp932::Encode(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()), style);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString DecodeText(const QByteArray& bytes, cp932::LineEnd* style) {
    std::u16string text = cp932::Decode(std::string_view(bytes.constData(), bytes.size()), style);
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

}  // namespace

struct CEditView::Private {
    QPlainTextEdit* edit = nullptr;
    cp932::LineEnd lineEnd = cp932::LineEnd::CrLf;
    bool settingText = false;
    // A text shared with other windows of the same document is owned here, by all of
    // them together, so closing any one window leaves it to the others.
    std::shared_ptr<QTextDocument> shared;
};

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
}

CEditView::~CEditView() {
    // The control goes before the shared text it shows.
    delete GetWidget();
}

QWidget* CEditView::CreateWidget(const CREATESTRUCT&, QWidget* parent) {
    d->edit = new QPlainTextEdit(parent);
    d->edit->setFrameShape(QFrame::StyledPanel);
    return d->edit;
}

int CEditView::OnCreate(const CREATESTRUCT&) {
    QFontMetricsF metrics(d->edit->font());
    d->edit->setTabStopDistance(metrics.averageCharWidth() * kTabStopDialogUnits / 4);
    ConnectModified();
    return 0;
}

EditControl* CEditView::GetEditCtrl() const {
    return nullptr;
}

QPlainTextEdit* CEditView::GetTextEdit() const {
    return d->edit;
}

void CEditView::ConnectModified() {
    QObject::connect(d->edit->document(), &QTextDocument::contentsChange, d->edit,
                     [this](int, int removed, int added) {
                         if (d->settingText || (removed == 0 && added == 0)) return;
                         if (CDocument* doc = GetDocument()) doc->SetModifiedFlag(true);
                     });
}

QByteArray CEditView::GetWindowText() const {
    return EncodeText(d->edit->toPlainText(), d->lineEnd);
}

int CEditView::GetWindowTextLength() const {
    return GetWindowText().size();
}

void CEditView::SetWindowText(const QByteArray& bytes) {
    d->settingText = true;
    d->edit->setPlainText(DecodeText(bytes, &d->lineEnd));
    d->settingText = false;
}

void CEditView::SerializeRaw(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.Write(GetWindowText());
        return;
    }
    qint64 length = ar.GetLength();
    if (length > kTextLimit) {
        ar.Fail(AFX_IDP_FILE_TOO_LARGE);
        return;
    }
    QByteArray bytes = ar.Read(length);
    if (ar.Failed()) return;
    SetWindowText(bytes);
}

void CEditView::ShareTextWith(CEditView* other) {
    if (!other || other == this) return;
    QTextDocument* text = other->d->edit->document();
    if (!other->d->shared) {
        text->setParent(nullptr);
        other->d->shared =
            std::shared_ptr<QTextDocument>(text, [](QTextDocument* t) { t->deleteLater(); });
    }
    d->shared = other->d->shared;
    d->lineEnd = other->d->lineEnd;
    d->edit->setDocument(text);
    ConnectModified();
}

void CEditView::SetPrinterFont(const QFont* font) {
    m_printerFont = font ? std::make_unique<QFont>(*font) : nullptr;
}

void CEditView::OnEditUndo() {
    d->edit->undo();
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
    d->edit->textCursor().removeSelectedText();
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
void CEditView::OnEditRepeat() {}
void CEditView::ShowFindReplace(bool) {}
FindReplaceDialog* CEditView::GetFindReplaceDialog() const {
    return nullptr;
}

void CEditView::OnUpdateNeedUndo(CCmdUI* ui) {
    ui->Enable(d->edit->document()->isUndoAvailable());
}
void CEditView::OnUpdateNeedSel(CCmdUI* ui) {
    ui->Enable(d->edit->textCursor().hasSelection());
}
void CEditView::OnUpdateNeedClip(CCmdUI* ui) {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ui->Enable(data && data->hasText());
}
void CEditView::OnUpdateNeedText(CCmdUI* ui) {
    ui->Enable(!d->edit->document()->isEmpty());
}
void CEditView::OnUpdateNeedFind(CCmdUI* ui) {
    ui->Enable(!d->edit->document()->isEmpty());
}
