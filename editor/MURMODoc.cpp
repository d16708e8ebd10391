#include "editor/MURMODoc.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <iterator>

#include "core/TextEncoding.h"
#include "framework/EditView.h"
#include "framework/Frame.h"
#include "framework/Gui.h"
#include "framework/WinApp.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {
constexpr TextEncoding kSaveTypes[] = {TextEncoding::Cp932, TextEncoding::Utf8,
                                       TextEncoding::Utf8Bom};
}

CMURMODoc::CMURMODoc(std::shared_ptr<RecoveryStore> recovery) {
    if (recovery)
        m_recovery = std::make_unique<DocumentRecovery>(
            std::move(recovery), m_text, [this](RecoveryRecord& record) {
                record.path = QFile::encodeName(GetPathName()).toStdString();
                record.title = GetTitle().trimmed().toStdString();
            });
}

CMURMODoc::~CMURMODoc() = default;

void CMURMODoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        const std::string bytes = m_text->GetBytes();
        ar.Write(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        return;
    }
    const qint64 length = ar.GetLength();
    if (length > CEditView::kTextLimit) {
        ar.FailTooLarge(CEditView::kTextLimit);
        return;
    }
    const QByteArray bytes = ar.Read(length);
    if (ar.Failed()) return;
    m_text->Load(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QStringList CMURMODoc::SaveTypes() const {
    QStringList types;
    for (TextEncoding encoding : kSaveTypes)
        types << QStringLiteral("%1 のﾃｷｽﾄ (*.*)").arg(QString::fromUtf8(EncodingName(encoding)));
    return types;
}

int CMURMODoc::SaveType() const {
    for (int i = 0; i < static_cast<int>(std::size(kSaveTypes)); ++i)
        if (kSaveTypes[i] == m_text->GetEncoding()) return i;
    return 0;
}

void CMURMODoc::SetSaveType(int type) {
    if (type < 0 || type >= static_cast<int>(std::size(kSaveTypes))) return;
    m_text->SetEncoding(kSaveTypes[type]);
    ShowEncoding();
}

bool CMURMODoc::OnSaveDocument(const QString& path) {
    const TextEncoding before = m_text->GetEncoding();
    int questionMarks = 0;
    if (before == TextEncoding::Cp932) {
        const TextDocument::Unwritable unwritable = m_text->FindUnwritable();
        if (unwritable.count > 0) {
            const QString question =
                LoadString(IDS_SAVE_UNWRITABLE)
                    .arg(QDir::toNativeSeparators(path), QString::number(unwritable.count),
                         QString::number(unwritable.firstLine));
            switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION)) {
                case IDYES:
                    m_text->SetEncoding(TextEncoding::Utf8);
                    ShowEncoding();
                    break;
                case IDNO:
                    questionMarks = unwritable.count;
                    break;
                default:
                    return false;
            }
        }
    }
    if (!CDocument::OnSaveDocument(path)) {
        if (m_text->GetEncoding() != before) {
            m_text->SetEncoding(before);
            ShowEncoding();
        }
        return false;
    }
    if (questionMarks > 0)
        if (CMDIFrameWnd* frame = AfxGetMainWnd())
            frame->SetMessageText(
                AfxString(IDS_SAVED_WITH_QUESTION_MARKS, QString::number(questionMarks)));
    return true;
}

void CMURMODoc::ShowEncoding() {
    // The status bar shows the active window's caret and encoding: the encoding is new
    // when that window is one of this document's.
    if (CMDIFrameWnd* frame = AfxGetMainWnd())
        if (auto* edit = dynamic_cast<CEditView*>(frame->GetActiveView());
            edit && edit->GetDocument() == this)
            edit->ShowPlaceInStatusBar();
}

void CMURMODoc::RestoreText(const RecoveryRecord& record) {
    const std::u16string text = RecoveredText(record);
    // UTF-8 before the text, so that it keeps every character; code page 932 after it, so
    // that the text it replaces is not changed first (the new one has a form for each).
    if (record.encoding != TextEncoding::Cp932) m_text->SetEncoding(record.encoding);
    m_text->Replace(0, m_text->Length(), text);
    m_text->SetEncoding(record.encoding);
    m_text->SetLineEnd(record.lineEnd);
}
