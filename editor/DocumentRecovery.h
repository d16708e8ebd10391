#pragma once
// Keeps one document's recovery file up to date: a few seconds after the last change of
// a modified text its recovery file is written (each change starts the wait again, so
// typing writes nothing until it pauses); a text that is no longer modified (saved, or
// undone back to what its file holds) and a document that closes lose it.
#include <functional>
#include <memory>

#include "core/RecoveryStore.h"
#include "core/TextDocument.h"

class WindowTimer;

class DocumentRecovery : public TextDocument::Observer {
public:
    // How long after the last change the recovery file is written.
    static constexpr int kDelayMs = 3000;

    // Fills in what the text itself does not know: the document's path and title.
    using Describe = std::function<void(RecoveryRecord&)>;

    DocumentRecovery(std::shared_ptr<RecoveryStore> store, std::shared_ptr<TextDocument> text,
                     Describe describe);
    // The document closes: its recovery file goes (unless the store keeps everything).
    ~DocumentRecovery() override;
    DocumentRecovery(const DocumentRecovery&) = delete;
    DocumentRecovery& operator=(const DocumentRecovery&) = delete;

    // Writes the recovery file at once when the text is modified (removes it when not).
    void WriteNow();
    // A write is waiting for the delay to pass.
    bool Pending() const;
    // The recovery file, empty while there is none.
    std::string File() const;

    void TextReplaced(int position, int removed, int inserted, bool whole) override;
    void ModifiedChanged(bool modified) override;

private:
    void Schedule();

    std::shared_ptr<RecoveryStore> m_store;  // shared: it outlives the last document
    std::shared_ptr<TextDocument> m_text;
    Describe m_describe;
    int m_slot;
    std::unique_ptr<WindowTimer> m_timer;
    bool m_failureTold = false;
};
