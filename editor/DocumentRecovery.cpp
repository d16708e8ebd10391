#include "editor/DocumentRecovery.h"

#include <unistd.h>

#include <QString>
#include <cstdio>
#include <ctime>

#include "core/SystemReason.h"
#include "framework/Frame.h"
#include "framework/WinApp.h"
#include "framework/WindowTimer.h"

DocumentRecovery::DocumentRecovery(std::shared_ptr<RecoveryStore> store,
                                   std::shared_ptr<TextDocument> text, Describe describe)
    : m_store(std::move(store)),
      m_text(std::move(text)),
      m_describe(std::move(describe)),
      m_slot(m_store->NewSlot()),
      m_timer(WindowTimer::Make([this] {
          m_timer->Stop();  // one write per pause
          WriteNow();
      })) {
    m_text->AddObserver(this);
    if (m_text->IsModified()) Schedule();
}

DocumentRecovery::~DocumentRecovery() {
    m_text->RemoveObserver(this);
    m_store->Remove(m_slot);
}

void DocumentRecovery::WriteNow() {
    m_timer->Stop();
    if (!m_text->IsModified()) {
        m_store->Remove(m_slot);
        return;
    }
    RecoveryRecord record;
    if (m_describe) m_describe(record);
    record.encoding = m_text->GetEncoding();
    record.lineEnd = m_text->GetLineEnd();
    record.savedAt = static_cast<int64_t>(std::time(nullptr));
    record.pid = static_cast<int64_t>(::getpid());
    record.bytes = m_text->GetBytes();
    const int error = m_store->Write(m_slot, record);
    // Said once per document: a full disk must not bring a message every few seconds.
    if (error != 0 && !m_failureTold) {
        m_failureTold = true;
        const std::string note =
            "復元用のファイルを書き込めません (" + m_store->Folder() + "): " + SystemReason(error);
        std::fprintf(stderr, "murmo: %s\n", note.c_str());
        if (CMDIFrameWnd* frame = AfxGetMainWnd())
            frame->SetMessageText(QString::fromStdString(note));
    }
}

bool DocumentRecovery::Pending() const {
    return m_timer->IsActive();
}

std::string DocumentRecovery::File() const {
    return m_store->Has(m_slot) ? m_store->FileOf(m_slot) : std::string();
}

void DocumentRecovery::TextReplaced(int, int, int, bool) {
    Schedule();
}

void DocumentRecovery::ModifiedChanged(bool modified) {
    if (modified) {
        Schedule();
    } else {
        m_timer->Stop();
        m_store->Remove(m_slot);
    }
}

void DocumentRecovery::Schedule() {
    if (m_text->IsModified())
        m_timer->Start(kDelayMs);
    else
        WriteNow();  // nothing to keep: the file goes at once
}
