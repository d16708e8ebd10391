// The status bar's panes for the active document: the caret's line and column, the text's
// encoding, and notes that go when another document becomes active.
#include "AppFixture.h"
#include "framework/ControlBars.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

class StatusBarTest : public AppFixture {
protected:
    CStatusBar* Bar() const { return Main()->GetStatusBar(); }
};

TEST_F(StatusBarTest, PlaceAndEncodingFollowTheCaretAndTheActiveDocument) {
    ASSERT_TRUE(WriteAll(Path("a.txt"), "first\r\n\x82\xa0\x82\xa2\x82\xa4\r\n"));
    ASSERT_TRUE(WriteAll(Path("b.txt"), "\xE3\x81\x82"));
    ASSERT_TRUE(Start({Path("a.txt")}));
    EXPECT_EQ(Bar()->PlaceText(), CEditView::PlaceText(1, 1));
    EXPECT_EQ(Bar()->EncodingText(), QString::fromUtf8("ｼﾌﾄJIS"));
    QTextCursor caret = ActiveEdit()->textCursor();
    caret.setPosition(8);  // after あ on the second line
    ActiveEdit()->setTextCursor(caret);
    EXPECT_EQ(Bar()->PlaceText(), CEditView::PlaceText(2, 3));
    EXPECT_EQ(Bar()->PlaceText(), QString::fromUtf8("2 行  3 桁"));

    ASSERT_NE(app->OpenDocumentFile(Path("b.txt")), nullptr);
    EXPECT_EQ(Bar()->PlaceText(), CEditView::PlaceText(1, 1));
    EXPECT_EQ(Bar()->EncodingText(), QStringLiteral("UTF-8"));
    Main()->ActivateChild(Main()->Children().front());
    EXPECT_EQ(Bar()->PlaceText(), CEditView::PlaceText(2, 3));
    EXPECT_EQ(Bar()->EncodingText(), QString::fromUtf8("ｼﾌﾄJIS"));

    app->CloseAllDocuments(true);
    QApplication::processEvents();
    EXPECT_EQ(Bar()->PlaceText(), QString());
    EXPECT_EQ(Bar()->EncodingText(), QString());
}

TEST_F(StatusBarTest, NotesOfADocumentGoWhenAnotherBecomesActive) {
    ASSERT_TRUE(Start());
    Main()->SendCommand(ID_FILE_NEW);
    Main()->SetMessageText(CEditView::ReplacedNote(2));  // a note about the second document
    EXPECT_EQ(Bar()->MessageText(), CEditView::ReplacedNote(2));
    Main()->ActivateChild(Main()->Children().front());
    EXPECT_EQ(Bar()->MessageText(), LoadString(AFX_IDS_IDLEMESSAGE));
}

TEST_F(StatusBarTest, TheColumnCountsAnEmojiAsOneCharacter) {
    ASSERT_TRUE(Start());
    ActiveEdit()->insertPlainText(QString::fromUtf8("a\n😀é😀b\n𠮷野家𠮷"));
    const struct Case {
        int position;  // in UTF-16 units, as the caret has it
        int line;
        int column;
    } cases[] = {{2, 2, 1}, {4, 2, 2},  {5, 2, 3},  {7, 2, 4},  {8, 2, 5}, {1, 1, 2},
                 {9, 3, 1}, {11, 3, 2}, {12, 3, 3}, {13, 3, 4}, {15, 3, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        QTextCursor caret = ActiveEdit()->textCursor();
        caret.setPosition(c.position);
        ActiveEdit()->setTextCursor(caret);
        EXPECT_EQ(Bar()->PlaceText(), CEditView::PlaceText(c.line, c.column));
    }
}
