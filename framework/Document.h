#pragma once
// Documents: title, path, modified flag and the views that show them; reading and
// writing through CArchive.
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringList>
#include <list>
#include <memory>

#include "core/File.h"
#include "framework/CmdTarget.h"

class QIODevice;
class TextDocument;
class CView;
class CDocTemplate;

// A file being read (loading) or written (storing) by Serialize.
class CArchive {
public:
    enum Mode { load, store };
    CArchive(QIODevice* file, Mode mode, QString path) : m_file(file), m_mode(mode), m_path(path) {}

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    QIODevice* GetFile() const { return m_file; }
    const QString& GetPath() const { return m_path; }
    qint64 GetLength() const;

    // Reading and writing set the error flag on failure instead of throwing.
    QByteArray Read(qint64 maxBytes);
    void Write(const QByteArray& bytes);

    // Serialize reports a failure with a string id (0 = the generic message) and the
    // operation stops without changing the document.
    void Fail(unsigned messageId = 0) {
        m_failed = true;
        if (!m_messageId) m_messageId = messageId;
    }
    // Fails with the framework's "too large" message, saying the limit and the file's size.
    void FailTooLarge(qint64 limitBytes);
    bool Failed() const { return m_failed; }
    unsigned MessageId() const { return m_messageId; }
    // A line the message gets below the file's name (empty: none).
    const QString& Detail() const { return m_detail; }
    // A digest of every byte read or written so far.
    QByteArray Digest() const { return m_digest.result(); }

private:
    QIODevice* m_file;
    Mode m_mode;
    QString m_path;
    bool m_failed = false;
    unsigned m_messageId = 0;
    QString m_detail;
    QCryptographicHash m_digest{QCryptographicHash::Sha256};
};

class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;

    const QString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const QString& title);
    const QString& GetPathName() const { return m_strPathName; }
    // Sets the path and the title (file name) and, when addToMru, puts the file at the
    // top of the application's recent-file list.
    virtual void SetPathName(const QString& path, bool addToMru = true);

    virtual bool IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    // The text every edit view of the document shows, for a document that holds one;
    // nullptr when its views hold the text.
    virtual std::shared_ptr<TextDocument> GetTextDocument() { return nullptr; }

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    const std::list<CView*>& Views() const { return m_viewList; }
    CView* GetFirstView() const { return m_viewList.empty() ? nullptr : m_viewList.front(); }
    void AddView(CView* view);
    void RemoveView(CView* view);
    // Frame captions follow the title; called when it changes.
    void UpdateFrameCounts();

    virtual void Serialize(CArchive& ar);
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    virtual bool OnSaveDocument(const QString& path);
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}

    // Asks "%1 への変更を保存しますか？" when modified; false when the user cancels or the
    // save fails.
    virtual bool SaveModified();
    virtual bool CanCloseFrame(class CMDIChildWnd* frame);
    // The file types a save under a new name offers (empty: none) and the one the
    // document writes now, counted from 0.
    virtual QStringList SaveTypes() const { return {}; }
    virtual int SaveType() const { return 0; }
    virtual void SetSaveType(int type) { (void)type; }

    // Save under the current path, or under a new one (asking for it, and for the type
    // when there are types).
    bool DoSave(const QString& path, bool replace = true);
    bool DoFileSave();

    // Commands
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    // Another program's changes to the file: whether the file on disk still holds what
    // this document last read or wrote (size, time and identity; the content itself
    // when those match but the time cannot be trusted, or when they differ). A file
    // that is gone counts as unchanged: saving makes it again and loses nothing.
    bool FileChangedOnDisk();
    // Reads the file again into the document; false (with the message) when it cannot.
    bool ReloadFromDisk();
    // Called when a window of this document becomes active: offers to read the file
    // again when another program changed it, once for each change.
    void OfferReloadIfChangedOnDisk();

    // Shows a file error message: the string id's text with %1 replaced by path and, when
    // osError (errno) is given, the system's reason on a line of its own.
    static void ReportFileError(unsigned messageId, const QString& path, int osError = 0,
                                const QString& detail = QString());
    // "上限は … ﾊﾞｲﾄ、このﾌｧｲﾙは … ﾊﾞｲﾄです。" for a file refused for its size.
    static QString TooLargeDetail(qint64 limitBytes, qint64 fileBytes);
    // The system's reason for errno osError as a sentence of a message box (SystemReason).
    static QString SystemReason(int osError);
    // Tells why writing path failed (errno osError) as saving a document tells it.
    static void ReportSaveError(const QString& path, int osError);
    // Writes size bytes at data as the whole file at path, as a document is saved
    // (WriteWholeFile: a failure leaves the old content; links, mode, owner and group
    // stay). Failures are told as saving tells them.
    static bool SaveFileWhole(const QString& path, const char* data, qint64 size);

private:
    friend class CDocTemplate;
    // Notes what the file holds now that this document read or wrote digest's bytes.
    void RememberDiskState(const FileStamp& stamp, const QByteArray& digest);

    QString m_strTitle;
    QString m_strPathName;
    bool m_bModified = false;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::list<CView*> m_viewList;
    FileStamp m_diskStamp;          // the file as last read or written
    QByteArray m_diskDigest;        // the digest of its content then
    int64_t m_stampTakenNs = 0;     // when the stamp was taken (wall clock)
    FileStamp m_offeredStamp;       // the change the user was last asked about
    bool m_offeringReload = false;  // the reload question is on screen
};
