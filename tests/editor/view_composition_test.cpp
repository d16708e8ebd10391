// Text composed by an input method in the editor view: the document, its other windows,
// saving and speaking see the committed text only.
#include <QApplication>
#include <QInputMethodEvent>

#include "EditorFixture.h"
#include "editor/MURMODoc.h"
#include "framework/EditControl.h"
#include "resources/ResourceIds.h"

namespace {

class ViewComposition : public EditorFixture {
protected:
    static void Compose(CMURMOView* view, const QString& preedit) {
        QInputMethodEvent event(preedit, {{QInputMethodEvent::Cursor,
                                           static_cast<int>(preedit.size()), 1, QVariant()}});
        QApplication::sendEvent(view->GetEditCtrl(), &event);
    }
    static void Commit(CMURMOView* view, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(view->GetEditCtrl(), &event);
    }
};

TEST_F(ViewComposition, DocumentWindowsSavingAndSpeechSeeTheCommittedTextOnly) {
    const QString path = WriteFile(QStringLiteral("ime.txt"), Sjis("あ"));
    CMURMOView* first = Open(path);
    ASSERT_NE(first, nullptr);
    CMURMOView* second = NewWindow();
    ASSERT_NE(second, nullptr);
    Activate(first);
    first->GetEditCtrl()->SetSel(-1, -1);
    first->GetEditCtrl()->moveCursor(QTextCursor::End);

    Compose(first, QStringLiteral("いう"));
    CMURMODoc* doc = first->GetDocument();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(second->GetWindowText(), Sjis("あ"));
    EXPECT_EQ(second->GetEditCtrl()->GetText(), QStringLiteral("あ"));
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(ReadFile(path), Sjis("あ"));

    // Speaking while composing speaks what is committed.
    m_audio.Clear();
    ASSERT_TRUE(Send(ID_SPEAK));
    while (first->HasTimer(SPEECH_TIMER_ID)) first->OnTimer(SPEECH_TIMER_ID);
    EXPECT_EQ(m_audio.StartedNames(), std::vector<std::string>{"IDW_A"});

    Commit(first, QStringLiteral("いう"));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(second->GetWindowText(), Sjis("あいう"));
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(ReadFile(path), Sjis("あいう"));
}

}  // namespace
