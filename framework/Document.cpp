#include "framework/Document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "framework/DocTemplate.h"
#include "framework/Frame.h"
#include "framework/Gui.h"
#include "framework/View.h"
#include "framework/WinApp.h"
#include "resources/ResourceIds.h"

qint64 CArchive::GetLength() const {
    if (auto* file = qobject_cast<QFileDevice*>(m_file)) return file->size();
    return m_file ? m_file->size() : 0;
}

QByteArray CArchive::Read(qint64 maxBytes) {
    QByteArray bytes;
    bytes.resize(maxBytes);
    qint64 got = 0;
    while (got < maxBytes) {
        qint64 n = m_file->read(bytes.data() + got, maxBytes - got);
        if (n < 0) {
            Fail();
            break;
        }
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

void CArchive::Write(const QByteArray& bytes) {
    if (m_file->write(bytes) != bytes.size()) Fail(AFX_IDP_FILE_DISKFULL);
}

CDocument::CDocument() {
    OnCommand(ID_FILE_CLOSE, this, &CDocument::OnFileClose);
    OnCommand(ID_FILE_SAVE, this, &CDocument::OnFileSave);
    OnCommand(ID_FILE_SAVE_AS, this, &CDocument::OnFileSaveAs);
}

CDocument::~CDocument() {
    for (CView* view : m_viewList) view->m_pDocument = nullptr;
}

void CDocument::SetTitle(const QString& title) {
    m_strTitle = title;
    UpdateFrameCounts();
}

void CDocument::SetPathName(const QString& path, bool addToMru) {
    QFileInfo info(path);
    m_strPathName = info.absoluteFilePath();
    SetTitle(info.fileName());
    if (addToMru)
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* view) {
    m_viewList.push_back(view);
    view->m_pDocument = this;
    UpdateFrameCounts();
}

void CDocument::RemoveView(CView* view) {
    m_viewList.remove(view);
    view->m_pDocument = nullptr;
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts() {
    std::vector<CMDIChildWnd*> frames;
    for (CView* view : m_viewList)
        if (CMDIChildWnd* frame = view->GetParentFrame())
            if (std::find(frames.begin(), frames.end(), frame) == frames.end())
                frames.push_back(frame);
    int n = 1;
    for (CMDIChildWnd* frame : frames) {
        frame->SetWindowNumber(frames.size() > 1 ? n++ : 0);
        frame->OnUpdateFrameTitle();
    }
    if (CMDIFrameWnd* main = AfxGetMainWnd()) main->OnUpdateFrameTitle();
}

void CDocument::Serialize(CArchive&) {}

bool CDocument::OnNewDocument() {
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

void CDocument::ReportFileError(unsigned messageId, const QString& path) {
    QString text = AfxString(messageId, path);
    if (text.isEmpty()) text = AfxString(AFX_IDP_FILE_GENERIC, path);
    if (text.isEmpty()) text = path;
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

namespace {

unsigned OpenErrorId(const QString& path) {
    QFileInfo info(path);
    if (!info.exists())
        return QFileInfo(info.absolutePath()).isDir() ? AFX_IDP_FILE_NOT_FOUND
                                                      : AFX_IDP_FILE_BAD_PATH;
    if (!info.isFile() || !info.isReadable()) return AFX_IDP_FILE_ACCESS_DENIED;
    return AFX_IDP_FILE_GENERIC;
}

unsigned SaveErrorId(const QString& path, QFileDevice::FileError error) {
    QFileInfo info(path);
    QFileInfo dir(info.absolutePath());
    if (!dir.isDir()) return AFX_IDP_FILE_BAD_PATH;
    if (info.isDir() || (info.exists() && !info.isWritable()) || !dir.isWritable())
        return AFX_IDP_FILE_ACCESS_DENIED;
    if (error == QFileDevice::ResourceError) return AFX_IDP_FILE_DISKFULL;
    return AFX_IDP_FAILED_TO_SAVE_DOC;
}

// Opens path for reading when it is a regular file. A pipe, device or folder under the
// name is refused without waiting on it (a pipe would block the open until a writer came).
bool OpenRegularFile(const QString& path, QFile* file) {
    int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

}  // namespace

void CDocument::ReportSaveError(const QString& path, int error) {
    ReportFileError(SaveErrorId(path, static_cast<QFileDevice::FileError>(error)), path);
}

bool CDocument::SaveFileWhole(const QString& path, const char* data, qint64 size) {
    QSaveFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::WriteOnly)) {
        ReportSaveError(path, file.error());
        return false;
    }
    if (file.write(data, size) != size) {
        const QFileDevice::FileError error = file.error();
        file.cancelWriting();
        file.commit();
        ReportSaveError(path, error);
        return false;
    }
    if (!file.commit()) {
        ReportSaveError(path, file.error());
        return false;
    }
    return true;
}

bool CDocument::OnOpenDocument(const QString& path) {
    QFile file;
    if (!OpenRegularFile(path, &file)) {
        ReportFileError(OpenErrorId(path), path);
        return false;
    }
    CWaitCursor wait;
    DeleteContents();
    CArchive ar(&file, CArchive::load, path);
    Serialize(ar);
    if (ar.Failed()) {
        DeleteContents();
        ReportFileError(ar.MessageId() ? ar.MessageId() : AFX_IDP_FAILED_TO_OPEN_DOC, path);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const QString& path) {
    // The text goes to a temporary file in the same folder that replaces the old file
    // only once it is complete, so a failed save leaves the old file as it was.
    QSaveFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::WriteOnly)) {
        ReportFileError(SaveErrorId(path, file.error()), path);
        return false;
    }
    CWaitCursor wait;
    CArchive ar(&file, CArchive::store, path);
    Serialize(ar);
    if (ar.Failed()) {
        file.cancelWriting();
        file.commit();
        ReportFileError(ar.MessageId() ? ar.MessageId() : AFX_IDP_FAILED_TO_SAVE_DOC, path);
        return false;
    }
    if (!file.commit()) {
        ReportFileError(SaveErrorId(path, file.error()), path);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::DoSave(const QString& path, bool replace) {
    QString newName = path;
    if (newName.isEmpty()) {
        QString initial = m_strPathName;
        if (initial.isEmpty()) {
            initial = m_strTitle.trimmed();
            static const QString invalid = QStringLiteral("/\\:*?\"<>|");
            initial.erase(std::remove_if(initial.begin(), initial.end(),
                                         [](QChar c) { return invalid.contains(c); }),
                          initial.end());
        }
        newName = AfxPromptFileName(false, initial);
        if (newName.isEmpty()) return false;
    }
    if (!OnSaveDocument(newName)) return false;
    if (replace) SetPathName(newName);
    return true;
}

bool CDocument::DoFileSave() {
    QFileInfo info(m_strPathName);
    // A file that can no longer be written (read-only) is saved under another name.
    if (m_strPathName.isEmpty() || (info.exists() && !info.isWritable())) return DoSave(QString());
    return DoSave(m_strPathName);
}

bool CDocument::SaveModified() {
    if (!IsModified()) return true;
    QString name = m_strPathName.isEmpty() ? m_strTitle : m_strPathName;
    QString prompt = AfxString(AFX_IDP_ASK_TO_SAVE, name);
    if (prompt.isEmpty()) prompt = name + QStringLiteral(" への変更を保存しますか？");
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL)) {
        case IDCANCEL:
            return false;
        case IDYES:
            return DoFileSave();
        default:
            return true;
    }
}

bool CDocument::CanCloseFrame(CMDIChildWnd* frame) {
    for (CView* view : m_viewList)
        if (view->GetParentFrame() != frame) return true;  // another window stays open
    return SaveModified();
}

void CDocument::OnCloseDocument() {
    // Copy: destroying a frame removes its view from the list.
    std::vector<CMDIChildWnd*> frames;
    for (CView* view : m_viewList)
        if (view->GetParentFrame()) frames.push_back(view->GetParentFrame());
    for (CMDIChildWnd* frame : frames) frame->DestroyFrame();
    DeleteContents();
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);  // destroys this
}

void CDocument::OnFileClose() {
    if (!SaveModified()) return;
    OnCloseDocument();
}

void CDocument::OnFileSave() {
    DoFileSave();
}

void CDocument::OnFileSaveAs() {
    DoSave(QString());
}
