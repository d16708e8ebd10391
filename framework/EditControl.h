#pragma once
// The multi-line text control of the editor view. It shows Unicode but presents its
// text as code page 932 bytes: the whole text, its length, the selection and the text
// limit are all in bytes of that encoding, and the document's line-end style (CR LF, or
// bare LF for files that use it throughout) is kept. A character with no code page 932
// form never enters: typing, pasting, dropping or an input method gets "?" in its place.
// Text being composed by an input method is shown at the caret but is no part of the text
// (nor of its bytes, the limit, the undo history or the modified flag) until committed; a
// commit is one undo step and is refused whole when it would pass the limit.
#include <QColor>
#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <string>
#include <string_view>
#include <vector>

#include "core/Cp932.h"
#include "core/TextEncoding.h"

class EditControl : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int kDefaultTextLimit = 0xFFFFF;  // 1,048,575 bytes

    explicit EditControl(QWidget* parent = nullptr);

    // The whole text as its file holds it. SetBytes takes any bytes (the limit holds for
    // user input only), detects the encoding (DetectEncoding) and the line-end style,
    // empties the undo history, clears the modified flag and puts the caret at the start;
    // GetBytes gives the text in that encoding. Byte counts, offsets and the limit are
    // those of code page 932 whatever the encoding: the text is spoken in it.
    void SetBytes(std::string_view bytes);
    std::string GetBytes() const;
    // Takes the text, its encoding and line-end style from other, as SetBytes would.
    void CopyTextFrom(const EditControl& other);
    // A UTF-8 text keeps every character; code page 932 replaces those without a form.
    TextEncoding encoding() const { return m_encoding; }
    void setEncoding(TextEncoding encoding);
    int GetByteLength() const { return m_byteCount; }
    cp932::LineEnd lineEnd() const { return m_lineEnd; }
    void setLineEnd(cp932::LineEnd style);

    // The text as the control holds it, lines separated by '\n' (positions in it are
    // the control's character positions).
    const QString& text() const { return m_text; }

    // Byte offsets of the selection (start <= end) and of the caret. These and the two
    // conversions below look the offset up in an index of the text (pieces of a few
    // hundred characters with their byte counts), so each costs microseconds at 1 MB.
    void GetSel(int& start, int& end) const;
    // Selects bytes start to end; a position inside a character moves to that
    // character's start. end -1 means the end of the text; start -1 only removes the
    // selection.
    void SetSel(int start, int end);
    int CaretByteOffset() const;
    int ByteOffsetOfPosition(int position) const;
    int PositionOfByteOffset(int byteOffset) const;
    int ByteLengthOf(const QString& text) const;  // bytes text would take in this control

    int GetLimitText() const { return m_limit; }
    void SetLimitText(int bytes) { m_limit = bytes; }

    // Replaces the selection; refused (false, with a beep) when the text would pass
    // the limit.
    bool ReplaceSel(const QString& text);
    void Clear();  // deletes the selection

    bool wrap() const { return lineWrapMode() != NoWrap; }
    // Switches wrapping at the right edge in place: text, font, tab stops, limit, caret,
    // first visible line, undo history and modified flag stay as they are.
    void setWrap(bool wrap);

    bool IsModified() const;
    void SetModified(bool modified);
    bool CanUndo() const;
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
    // With anyCharacter (a UTF-8 text) only NUL and lone surrogates become "?".
    static QString Sanitize(const QString& text, int* replaced = nullptr,
                            bool anyCharacter = false);

    // Scrolls so that the character at position is in sight; the caret stays.
    void EnsurePositionVisible(int position);

    // A frame drawn around the characters from start to end (positions), over the text and
    // the selection; start == end: none.
    void SetFramedSpan(int start, int end, const QColor& color);

    // Number of the first line (block) shown at the top.
    int FirstVisibleLine() const { return firstVisibleBlock().blockNumber(); }

signals:
    // Input was refused because the text would have passed the limit.
    void maxTextReached();
    // Input brought in count characters that have no code page 932 form; each became "?".
    void charactersReplaced(int count);

protected:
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
    // A piece of the text in the byte index: its characters, its bytes other than line
    // ends, and its line ends (whose bytes depend on the line-end style).
    struct IndexPiece {
        int chars;
        int bytes;
        int newlines;
    };
    struct IndexPoint {
        int position;  // first character of the piece
        int byte;      // its byte offset
        int piece;     // its number, or the number of pieces past the end
    };
    static constexpr int kIndexPieceChars = 256;

    void SetDecoded(const QString& text, cp932::LineEnd style, TextEncoding encoding);
    void OnContentsChange(int position, int removed, int added);
    void RebuildIndex();
    // The characters from position to position + gone were replaced by inserted new ones
    // (m_text already holds the new text).
    void UpdateIndex(int position, int gone, int inserted);
    void AppendIndexPieces(std::vector<IndexPiece>& pieces, int from, int count) const;
    int PieceBytes(const IndexPiece& piece) const;
    IndexPoint PieceAtPosition(int position) const;
    IndexPoint PieceAtByte(int byteOffset) const;
    void Resync();
    void FixUnencodable();
    bool Keeps(QChar c) const;  // whether c may stay in the text
    bool AnyCharacter() const { return m_encoding != TextEncoding::Cp932; }
    void UpdateTabStops();
    int CountBytes(int from, int count) const;
    int CountBytes(const QString& text, int from, int count) const;
    int SelectionBytes() const;
    bool Fits(int addedBytes, int removedBytes);

    QString m_text;                   // mirror of the document, '\n' between blocks
    std::vector<IndexPiece> m_index;  // m_text in order
    int m_byteCount = 0;
    int m_limit = kDefaultTextLimit;
    cp932::LineEnd m_lineEnd = cp932::LineEnd::CrLf;
    TextEncoding m_encoding = TextEncoding::Cp932;
    bool m_loading = false;
    bool m_fixPending = false;
    bool m_commandAdded = false;  // a new undo command since the last change
    int m_redoSteps = 0;
    QTextCursor m_composeSelection;  // the selection a composition will replace
    int m_frameStart = 0;            // the framed span (SetFramedSpan)
    int m_frameEnd = 0;
    QColor m_frameColor;
};
