#pragma once
// The text document: it holds the text (core/TextDocument) that each of its windows
// shows, and reads and writes it unchanged. Given a recovery store, it keeps a recovery
// file of its text while the text is modified (DocumentRecovery).
#include <memory>

#include "core/RecoveryStore.h"
#include "core/TextDocument.h"
#include "editor/DocumentRecovery.h"
#include "framework/Document.h"

class CMURMODoc : public CDocument {
public:
    explicit CMURMODoc(std::shared_ptr<RecoveryStore> recovery = nullptr);
    ~CMURMODoc() override;

    // Reads the file's bytes as the text (refusing files of more than the text limit of
    // an edit view with AFX_IDP_FILE_TOO_LARGE), or writes the text unchanged.
    void Serialize(CArchive& ar) override;
    std::shared_ptr<TextDocument> GetTextDocument() override { return m_text; }
    const TextDocument& Text() const { return *m_text; }
    // The text's modified flag, which its undo history keeps.
    bool IsModified() override { return m_text->IsModified(); }
    void SetModifiedFlag(bool modified = true) override { m_text->SetModified(modified); }

    // A text is saved in code page 932, UTF-8 or UTF-8 with a byte order mark: the
    // encoding it was read in unless the user chooses another under a new name. The
    // text stays as it is.
    QStringList SaveTypes() const override;
    int SaveType() const override;
    void SetSaveType(int type) override;
    // Before a text with characters code page 932 has no form for is written in it, asks
    // whether to save it in UTF-8 instead (the default, which the document then keeps),
    // with "?" in their place, or not at all. The text on screen stays as it is.
    bool OnSaveDocument(const QString& path) override;

    // Puts the text a recovery file kept in place of the text, in its encoding and
    // line-end style, as one undo step: the document is modified, its file unchanged.
    void RestoreText(const RecoveryRecord& record);
    // The recovery file's keeper; nullptr without a store.
    DocumentRecovery* Recovery() const { return m_recovery.get(); }

    // The status bar has said that a run of this document left kanji silent.
    bool m_silentKanjiTold = false;

private:
    // Shows the encoding in the status bar when the active window is one of this
    // document's.
    void ShowEncoding();

    std::shared_ptr<TextDocument> m_text = std::make_shared<TextDocument>();
    std::unique_ptr<DocumentRecovery> m_recovery;  // after m_text: it observes the text
};
