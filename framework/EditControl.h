#pragma once
// The multi-line text control of the editor view: one window on a text document
// (core/TextDocument), which several controls may show at once. The document holds the
// text, its bytes, encoding and line-end style, the undo history and the modified flag;
// the control holds its caret, selection, wrap mode and display, and shows every change
// the document announces. An edit made in the control goes to the document, which tells
// the other controls. The text, its length, the selection and the text limit are all in
// bytes of code page 932. A character with no code page 932 form never enters: typing,
// pasting, dropping or an input method gets "?" in its place.
// A control that is not on screen (hidden, minimised, or covered whole by another window,
// such as a maximised one) does not take each change into its display: it notes the span
// of the text its display lags behind in, and moves its caret, selection and first shown
// character with each change as its display would have moved them. It brings its display up
// to date when it is shown or painted, when it gets input, and before anything reads from
// the display: the Qt accessors below that share their names with QPlainTextEdit's do so
// first, so that a caller never sees an old text.
// Text being composed by an input method is shown at the caret but is no part of the text
// (nor of its bytes, the limit, the undo history or the modified flag) until committed; a
// commit is one undo step and is refused whole when it would pass the limit.
#include <QColor>
#include <QList>
#include <QPlainTextEdit>
#include <QRect>
#include <QString>
#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVariant>
#include <memory>
#include <string>
#include <string_view>

#include "core/Cp932.h"
#include "core/TextDocument.h"
#include "core/TextEncoding.h"

class EditControl : public QPlainTextEdit, private TextDocument::Observer {
    Q_OBJECT

public:
    static constexpr int kDefaultTextLimit = 0xFFFFF;  // 1,048,575 bytes

    // The control shows a document of its own until given another (SetTextDocument).
    explicit EditControl(QWidget* parent = nullptr);
    ~EditControl() override;

    // The document shown; the control shows its text from then on, caret at the start.
    void SetTextDocument(std::shared_ptr<TextDocument> document);
    const std::shared_ptr<TextDocument>& GetTextDocument() const { return m_doc; }

    // The whole text as its file holds it. SetBytes takes any bytes into the document
    // (the limit holds for user input only), detecting the encoding and the line-end
    // style; it empties the undo history, clears the modified flag and puts the caret of
    // every control on the document at the start.
    void SetBytes(std::string_view bytes);
    std::string GetBytes() const { return m_doc->GetBytes(); }
    // The text keeps every character but NUL in either encoding; a save in code page 932
    // asks about those it has no form for.
    TextEncoding GetEncoding() const { return m_doc->GetEncoding(); }
    void SetEncoding(TextEncoding encoding) { m_doc->SetEncoding(encoding); }
    int GetByteLength() const { return m_doc->GetByteLength(); }
    cp932::LineEnd GetLineEnd() const { return m_doc->GetLineEnd(); }
    void SetLineEnd(cp932::LineEnd style) { m_doc->SetLineEnd(style); }

    // The document's text, lines separated by '\n' (positions in it are the control's
    // character positions); valid until the text next changes.
    QStringView GetText() const {
        return QStringView(m_doc->Text().data(), static_cast<qsizetype>(m_doc->Text().size()));
    }

    // Byte offsets of the selection (start <= end) and of the caret. These and the two
    // conversions below look the offset up in the document's index of the text, so each
    // costs microseconds at 1 MB.
    void GetSel(int& start, int& end) const;
    // Selects bytes start to end; a position inside a character moves to that
    // character's start. end -1 means the end of the text; start -1 only removes the
    // selection.
    void SetSel(int start, int end);
    int CaretByteOffset() const;
    int ByteOffsetOfPosition(int position) const { return m_doc->ByteOffsetOf(position); }
    int PositionOfByteOffset(int byteOffset) const { return m_doc->PositionOf(byteOffset); }
    int ByteLengthOf(QStringView text) const;  // bytes text would take in this control

    int GetLimitText() const { return m_limit; }
    void SetLimitText(int bytes) { m_limit = bytes; }

    // Replaces the selection; refused (false, with a beep) when the text would pass
    // the limit.
    bool ReplaceSel(const QString& text);
    void Clear();  // deletes the selection

    bool IsWrapped() const { return lineWrapMode() != NoWrap; }
    // Switches wrapping at the right edge in place: text, font, tab stops, limit, caret,
    // first visible line, undo history and modified flag stay as they are.
    void SetWrap(bool wrap);

    // The document's modified flag and undo history. Undo and Redo take back or make
    // again the document's last edit, whichever control it was made in, and leave this
    // control's caret after the text they brought.
    bool IsModified() const { return m_doc->IsModified(); }
    void SetModified(bool modified) { m_doc->SetModified(modified); }
    bool CanUndo() const { return m_doc->CanUndo(); }
    bool CanRedo() const { return m_doc->CanRedo(); }
    void Undo();
    void Redo();
    bool HasSelection() const { return textCursor().hasSelection(); }
    // The text an input method is composing at the caret (empty when none).
    QString PreeditText() const;

    // Searching. FindText selects the next match after the selection (down) or the
    // previous one before it (up), going round the end of the text when wrapAround is
    // set; false when there is none. ReplaceAll replaces every match in one undo step,
    // leaves the caret after the last one and returns how many it replaced.
    bool FindText(const QString& what, bool matchCase, bool down, bool wrapAround = true);
    bool SelectionMatches(const QString& what, bool matchCase) const;
    int ReplaceAll(const QString& what, const QString& with, bool matchCase);

    // Text made fit for the control: CR LF, CR and the Unicode line and paragraph
    // separators become '\n'; NUL and characters without a code page 932 form become "?".
    // *replaced (if given) receives how many characters became "?".
    // With anyCharacter (what a text keeps) only NUL and lone surrogates become "?".
    static QString Sanitize(const QString& text, int* replaced = nullptr,
                            bool anyCharacter = false);

    // Scrolls so that the character at position is in sight; the caret stays.
    void EnsurePositionVisible(int position);

    // A frame drawn around the characters from start to end (positions), over the text and
    // the selection; start == end: none.
    void SetFramedSpan(int start, int end, const QColor& color);

    // Number of the first line (block) shown at the top.
    int FirstVisibleLine() const;

    // Whether the display lags behind the document (the control is not on screen).
    bool IsBehind() const { return m_lag.behind; }
    // Takes the changes the display has not shown yet into it; the caret, selection and
    // first shown character are where the changes moved them.
    void BringUpToDate() const;

    // QPlainTextEdit's accessors and editors of the display, each after bringing it up to
    // date.
    QTextDocument* document() const;
    QTextCursor textCursor() const;
    void setTextCursor(const QTextCursor& cursor);
    QString toPlainText() const;
    QRect cursorRect() const;
    QRect cursorRect(const QTextCursor& cursor) const;
    QTextCursor cursorForPosition(const QPoint& pos) const;
    QList<QTextEdit::ExtraSelection> extraSelections() const;
    void setExtraSelections(const QList<QTextEdit::ExtraSelection>& selections);
    QScrollBar* verticalScrollBar() const;
    QScrollBar* horizontalScrollBar() const;
    void moveCursor(QTextCursor::MoveOperation operation,
                    QTextCursor::MoveMode mode = QTextCursor::MoveAnchor);
    // Edits of the display, which it hands on to the document.
    void setPlainText(const QString& text);
    void insertPlainText(const QString& text);
    void appendPlainText(const QString& text);
    void ensureCursorVisible();
    void cut();
    void copy();
    void paste();
    void selectAll();

signals:
    // Input was refused because the text would have passed the limit.
    void maxTextReached();
    // Input brought in count characters that no text keeps (NUL); each became "?".
    void charactersReplaced(int count);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    // Files dropped on the control are refused (the program opens no dropped file, and
    // their addresses are no text to insert); text from another program is copied,
    // never moved, so its source keeps it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The display keeps no undo history: Undo and Redo take the document's.
    using QPlainTextEdit::redo;
    using QPlainTextEdit::undo;

    // What the display has not shown yet (see the head of this file). The span from..to of
    // the document's text stands where the display still has from..to - grown; nothing
    // before or after it differs. anchor, position and top are character positions in the
    // document's text.
    struct Lag {
        bool behind = false;
        bool whole = false;  // the display takes the whole text anew
        int from = 0;
        int to = 0;
        int grown = 0;  // characters the text has more than the display
        int anchor = 0;
        int position = 0;
        int top = 0;   // the first character of the line shown at the top
        int left = 0;  // the horizontal scroll bar's value
    };

    void TextReplaced(int position, int removed, int inserted, bool whole) override;
    void ModifiedChanged(bool modified) override;
    QTextDocument* Display() const { return QPlainTextEdit::document(); }
    // Whether the display can be seen (or read by an assistive technology) now.
    bool OnScreen() const;
    void FallBehind(int position, int removed, int inserted, bool whole);
    void CatchUp();
    int TopCharacter() const;
    void ScrollToCharacter(int top, int left);
    // Shows the document's whole text, caret at the start.
    void ShowWholeText();
    void OnContentsChange(int position, int removed, int added);
    void KeyPress(QKeyEvent* event);
    void FixUnencodable();
    void ShowCaretAfter(const std::optional<TextDocument::Span>& span);
    bool Keeps(QChar c) const { return m_doc->Keeps(c.unicode()); }  // c may stay in the text
    // Input keeps every character, as the text does (Keeps).
    bool AnyCharacter() const { return true; }
    void UpdateTabStops();
    int SelectionBytes() const;
    bool Fits(int addedBytes, int removedBytes);

    std::shared_ptr<TextDocument> m_doc;
    Lag m_lag;
    int m_limit = kDefaultTextLimit;
    bool m_showing = false;  // showing the document's change: no edit of the control's own
    bool m_typing = false;   // the edit comes from a key typed
    bool m_fixPending = false;
    QTextCursor m_composeSelection;  // the selection a composition will replace
    int m_frameStart = 0;            // the framed span (SetFramedSpan)
    int m_frameEnd = 0;
    QColor m_frameColor;
};
