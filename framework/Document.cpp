#include "framework/Document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/SystemReason.h"
#include "framework/DocTemplate.h"
#include "framework/FileName.h"
#include "framework/Frame.h"
#include "framework/Gui.h"
#include "framework/View.h"
#include "framework/WinApp.h"
#include "framework/WriteLeftovers.h"
#include "resources/ResourceIds.h"

qint64 CArchive::GetLength() const {
    if (auto* file = qobject_cast<QFileDevice*>(m_file)) return file->size();
    return m_file ? m_file->size() : 0;
}

void CArchive::FailTooLarge(qint64 limitBytes) {
    if (!m_failed) m_detail = CDocument::TooLargeDetail(limitBytes, GetLength());
    Fail(AFX_IDP_FILE_TOO_LARGE);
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
    m_digest.addData(bytes);
    return bytes;
}

void CArchive::Write(const QByteArray& bytes) {
    m_digest.addData(bytes);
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
    m_strPathName = AbsoluteFileName(path);
    SetTitle(QFileInfo(m_strPathName).fileName());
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

QString CDocument::TooLargeDetail(qint64 limitBytes, qint64 fileBytes) {
    const QLocale numbers(QLocale::English);  // 1,048,575 whatever the machine's locale
    return QStringLiteral("上限は %1 ﾊﾞｲﾄ、このﾌｧｲﾙは %2 ﾊﾞｲﾄです。")
        .arg(numbers.toString(limitBytes), numbers.toString(fileBytes));
}

void CDocument::ReportFileError(unsigned messageId, const QString& path, int osError,
                                const QString& detail) {
    QString text = AfxString(messageId, path);
    if (text.isEmpty()) text = AfxString(AFX_IDP_FILE_GENERIC, path);
    if (text.isEmpty()) text = path;
    // A message that does not name the file names it on the next line.
    if (!text.contains(path)) text += QLatin1Char('\n') + path;
    if (osError != 0) text += QLatin1Char('\n') + SystemReason(osError);
    if (!detail.isEmpty()) text += QLatin1Char('\n') + detail;
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

QString CDocument::SystemReason(int osError) {
    return QString::fromStdString(::SystemReason(osError)) + QStringLiteral("。");
}

namespace {

// The message for a failed open (opening) or save of path that failed with errno osError.
unsigned FileErrorId(const QString& path, int osError, bool opening) {
    switch (osError) {
        case ENOENT:
            // Missing itself, or a folder on its way.
            if (opening && QFileInfo(QFileInfo(path).absolutePath()).isDir())
                return AFX_IDP_FILE_NOT_FOUND;
            return AFX_IDP_FILE_BAD_PATH;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return AFX_IDP_FILE_BAD_PATH;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
            return AFX_IDP_FILE_ACCESS_DENIED;
        case EMFILE:
        case ENFILE:
            return AFX_IDP_FILE_TOO_MANY_OPEN;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return AFX_IDP_FILE_DISKFULL;
        default:
            return opening ? AFX_IDP_FILE_GENERIC : AFX_IDP_FAILED_TO_SAVE_DOC;
    }
}

// Opens path for reading when it is a regular file (never waiting on a pipe or device).
bool OpenRegularFile(const QString& path, QFile* file, int* osError) {
    int fd =
        OpenWithoutBlocking(FileNameBytes(path).constData(), O_RDONLY, FileKinds::Regular, osError);
    if (fd < 0) return false;
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *osError = EIO;
        return false;
    }
    return true;
}

// The wall clock in nanoseconds, on the clock file times are taken from.
int64_t WallClockNs() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A file time closer than this to when its stamp was taken may hide a later change in
// the same tick of the file system's clock.
constexpr int64_t kTimeDoubtNs = 2'000'000'000;

}  // namespace

void CDocument::ReportSaveError(const QString& path, int osError) {
    ReportFileError(FileErrorId(path, osError, false), path, osError);
}

bool CDocument::SaveFileWhole(const QString& path, const char* data, qint64 size) {
    const int error =
        WriteWholeFile(FileNameBytes(path).constData(), data, static_cast<size_t>(size));
    if (error != 0) ReportSaveError(path, error);
    return error == 0;
}

void CDocument::RememberDiskState(const FileStamp& stamp, const QByteArray& digest) {
    m_diskStamp = stamp;
    m_diskDigest = digest;
    m_stampTakenNs = WallClockNs();
}

bool CDocument::FileChangedOnDisk() {
    if (m_strPathName.isEmpty() || !m_diskStamp.exists) return false;
    const QByteArray name = FileNameBytes(m_strPathName);
    const FileStamp now = StampOfFile(name.constData());
    if (!now.exists) return false;
    const bool timeInDoubt = m_stampTakenNs - m_diskStamp.modifiedNs < kTimeDoubtNs;
    if (now == m_diskStamp && !timeInDoubt) return false;
    if (now.size != m_diskStamp.size) return true;
    // Same size: the content decides (a file replaced by the same text is no change).
    QFile file;
    int error = 0;
    if (!OpenRegularFile(m_strPathName, &file, &error)) return false;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    if (!digest.addData(&file)) return false;
    if (digest.result() != m_diskDigest) return true;
    m_diskStamp = now;
    return false;
}

bool CDocument::ReloadFromDisk() {
    if (m_strPathName.isEmpty()) return false;
    const QString path = m_strPathName;
    return OnOpenDocument(path);
}

void CDocument::OfferReloadIfChangedOnDisk() {
    if (m_offeringReload || !FileChangedOnDisk()) return;
    const FileStamp now = StampOfFile(FileNameBytes(m_strPathName).constData());
    if (now == m_offeredStamp) return;  // asked about this change already
    m_offeredStamp = now;
    QString text = AfxString(IDS_FILE_CHANGED_RELOAD, QDir::toNativeSeparators(m_strPathName));
    if (IsModified()) text += QLatin1Char('\n') + AfxString(IDS_FILE_CHANGED_EDITS_LOST);
    m_offeringReload = true;
    const int answer = AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION);
    m_offeringReload = false;
    if (answer == IDYES) ReloadFromDisk();
}

bool CDocument::OnOpenDocument(const QString& path) {
    OfferWriteLeftovers(path);  // what a save killed halfway left beside the file
    QFile file;
    int error = 0;
    if (!OpenRegularFile(path, &file, &error)) {
        ReportFileError(FileErrorId(path, error, true), path, error);
        return false;
    }
    CWaitCursor wait;
    DeleteContents();
    CArchive ar(&file, CArchive::load, path);
    Serialize(ar);
    if (ar.Failed()) {
        DeleteContents();
        ReportFileError(ar.MessageId() ? ar.MessageId() : AFX_IDP_FAILED_TO_OPEN_DOC, path, 0,
                        ar.Detail());
        return false;
    }
    RememberDiskState(StampOfDescriptor(file.handle()), ar.Digest());
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const QString& path) {
    // Another program's changes to this document's file are not overwritten unasked.
    if (!m_strPathName.isEmpty() && QFileInfo(path) == QFileInfo(m_strPathName) &&
        FileChangedOnDisk()) {
        switch (AfxMessageBox(AfxString(IDS_FILE_CHANGED_SAVE, QDir::toNativeSeparators(path)),
                              MB_YESNOCANCEL | MB_ICONQUESTION)) {
            case IDYES:
                break;
            case IDNO:
                ReloadFromDisk();
                return false;
            default:
                return false;
        }
    }
    CWaitCursor wait;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store, path);
    Serialize(ar);
    if (ar.Failed()) {
        ReportFileError(ar.MessageId() ? ar.MessageId() : AFX_IDP_FAILED_TO_SAVE_DOC, path);
        return false;
    }
    // The old file is replaced only by a complete new one (or, for a file with several
    // names, rewritten after a copy of it), so a failed save leaves it as it was.
    const QByteArray& bytes = buffer.data();
    const QByteArray name = FileNameBytes(path);
    const int error =
        WriteWholeFile(name.constData(), bytes.constData(), static_cast<size_t>(bytes.size()));
    if (error != 0) {
        ReportSaveError(path, error);
        return false;
    }
    RememberDiskState(StampOfFile(name.constData()), ar.Digest());
    m_offeredStamp = {};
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
        const QStringList types = SaveTypes();
        int type = SaveType();
        newName = types.isEmpty() ? AfxPromptFileName(false, initial)
                                  : AfxPromptSaveName(initial, types, &type);
        if (newName.isEmpty()) return false;
        const int before = SaveType();
        SetSaveType(type);
        if (!OnSaveDocument(newName)) {
            SetSaveType(before);
            return false;
        }
        if (replace) SetPathName(newName);
        return true;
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
