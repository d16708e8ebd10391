/*
 * A plain text editor that measures offsets, selections and its size limit in code page 932 bytes,
 * while Qt works in UTF-16 positions. m_text mirrors the QTextDocument with "\n" between blocks,
 * and m_index holds byte counts for pieces of it, so that conversions need not scan the whole
 * text. OnContentsChange keeps the mirror, the index and m_byteCount in step with each edit, and
 * Resync rebuilds them when an edit cannot be followed. Typing, composing, pasting and replacing
 * clean their text and check the limit before inserting; characters that get in otherwise are
 * replaced later by FixUnencodable.
 */
#include "framework/EditControl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace {

// The view borrows the string's buffer, so it must not outlive s or a change to it.
std::u16string_view View(const QString& s) {
    return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())};
}

bool HasForm(QChar c) {
    // Null and halves of surrogate pairs are ruled out first, so the code page lookup sees only
    // whole characters.
    return c.unicode() != 0 && !c.isSurrogate() && cp932::HasForm(c.unicode());
}

}  // namespace

EditControl::EditControl(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(NoWrap);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(false);
    connect(document(), &QTextDocument::contentsChange, this, &EditControl::OnContentsChange);
    // Lets OnContentsChange tell a new edit from a redo, since both can lower the number of redo
    // steps.
    connect(document(), &QTextDocument::undoCommandAdded, this, [this] { m_commandAdded = true; });
    UpdateTabStops();
}

void EditControl::SetBytes(std::string_view bytes) {
    cp932::LineEnd style;
    const TextEncoding encoding = DetectEncoding(bytes);
    const std::u16string decoded = DecodeText(bytes, encoding, &style);
    SetDecoded(QString(reinterpret_cast<const QChar*>(decoded.data()),
                       static_cast<qsizetype>(decoded.size())),
               style, encoding);
}

void EditControl::CopyTextFrom(const EditControl& other) {
    SetDecoded(other.m_text, other.m_lineEnd, other.m_encoding);
}

void EditControl::SetDecoded(const QString& text, cp932::LineEnd style, TextEncoding encoding) {
    // The line end is set before the index is totalled below, because PieceBytes depends on it.
    m_lineEnd = style;
    m_encoding = encoding;
    m_text = text;
    // The decoded text is already fit for the control and its bytes are the given ones.
    m_loading = true;
    setPlainText(m_text);
    m_loading = false;
    // OnContentsChange returned early during the load, so the index and the byte count are made
    // here from the whole text.
    RebuildIndex();
    m_byteCount = 0;
    for (const IndexPiece& piece : m_index) m_byteCount += PieceBytes(piece);
    // setPlainText clears the undo history, so the comparison of redo steps starts again from
    // zero.
    m_redoSteps = 0;
    m_commandAdded = false;
    // characterCount includes the final paragraph end, hence the 1: "ab\nc" has 4 characters and a
    // count of 5. A difference means the control holds something other than what it was given, and
    // the mirror then follows the control.
    if (m_text.size() != document()->characterCount() - 1) Resync();
    document()->setModified(false);
}

std::string EditControl::GetBytes() const {
    return EncodeText(View(m_text), m_encoding, m_lineEnd);
}

void EditControl::setEncoding(TextEncoding encoding) {
    if (encoding == m_encoding) return;
    m_encoding = encoding;
    // Characters a UTF-8 text kept may have no code page 932 form.
    if (encoding == TextEncoding::Cp932) FixUnencodable();
}

// Decides what may stay in the text. Outside code page 932 anything but null may, surrogates
// included; within it a character needs a form there.
bool EditControl::Keeps(QChar c) const {
    if (m_encoding != TextEncoding::Cp932) return c.unicode() != 0;
    return HasForm(c);
}

void EditControl::setLineEnd(cp932::LineEnd style) {
    if (style == m_lineEnd) return;
    // Pieces store their newlines apart from their other bytes, so a new line end needs only new
    // totals and no scan of the text.
    m_lineEnd = style;
    m_byteCount = 0;
    for (const IndexPiece& piece : m_index) m_byteCount += PieceBytes(piece);
}

int EditControl::CountBytes(int from, int count) const {
    return CountBytes(m_text, from, count);
}

int EditControl::CountBytes(const QString& text, int from, int count) const {
    // Code page 932 lengths are used whatever m_encoding is, so changing the encoding alone shifts
    // no offset. With CrLf, "aあ\n" counts 1 + 2 + 2 = 5. The range from and count must lie within
    // the text.
    const int newline = m_lineEnd == cp932::LineEnd::CrLf ? 2 : 1;
    const QChar* s = text.constData() + from;
    int bytes = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80) {
            bytes += c == u'\n' ? newline : 1;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate pair is written as one "?"; so is a lone surrogate.
            const bool lowAfterHigh = c >= 0xDC00 && from + i > 0 &&
                                      QChar::isHighSurrogate(text.at(from + i - 1).unicode());
            // The look back reaches past the start of the range on purpose: a pair split between
            // two ranges counts 1 for the high half and 0 for the low half, so the parts add up to
            // the whole.
            bytes += lowAfterHigh ? 0 : 1;
        } else {
            char out[2];
            // A character without a form has length 0 here and counts as the one byte of the "?"
            // that stands for it.
            const int n = cp932::EncodeChar(c, out);
            bytes += n == 0 ? 1 : n;
        }
    }
    return bytes;
}

int EditControl::ByteLengthOf(const QString& text) const {
    return CountBytes(text, 0, static_cast<int>(text.size()));
}

int EditControl::PieceBytes(const IndexPiece& piece) const {
    // A piece with 10 other bytes and 2 newlines comes to 14 bytes with CrLf and to 12 with a
    // one-character line end.
    return piece.bytes + piece.newlines * (m_lineEnd == cp932::LineEnd::CrLf ? 2 : 1);
}

void EditControl::AppendIndexPieces(std::vector<IndexPiece>& pieces, int from, int count) const {
    // Pieces of kIndexPieceChars to twice that; a shorter one only when count is.
    const int n = count / kIndexPieceChars > 0 ? count / kIndexPieceChars : (count > 0 ? 1 : 0);
    const QChar* s = m_text.constData();
    for (int k = 0; k < n; ++k) {
        // The last piece takes the remainder. If kIndexPieceChars were 3, a count of 10 would give
        // n = 3 and pieces of 3, 3 and 4 characters. A count of 0 adds no piece.
        const int chars = k + 1 < n ? count / n : count - (n - 1) * (count / n);
        int newlines = 0;
        for (int i = from; i < from + chars; ++i) newlines += s[i] == u'\n' ? 1 : 0;
        const int nl = m_lineEnd == cp932::LineEnd::CrLf ? 2 : 1;
        pieces.push_back({chars, CountBytes(from, chars) - newlines * nl, newlines});
        from += chars;
    }
}

void EditControl::RebuildIndex() {
    m_index.clear();
    AppendIndexPieces(m_index, 0, static_cast<int>(m_text.size()));
}

// Needs m_text to hold the new text already, while m_index still describes the old one. Only the
// pieces around the change are counted again; the others store no positions and need no shifting.
void EditControl::UpdateIndex(int position, int gone, int inserted) {
    if (m_index.empty()) {
        RebuildIndex();
        return;
    }
    // The pieces that held the replaced characters and the one after them (whose count
    // depends on the character before it when that is half a surrogate pair, and which
    // keeps the new pieces from getting small), in the old text's positions.
    const int count = static_cast<int>(m_index.size());
    int first = 0;
    int start = 0;
    // A position on the border of two pieces belongs to the later one, except at the very end of
    // the text, where the last piece is kept.
    while (first + 1 < count && start + m_index[first].chars <= position)
        start += m_index[first++].chars;
    int last = first;
    int end = start + m_index[first].chars;
    while (last + 1 < count && end < position + gone) end += m_index[++last].chars;
    if (last + 1 < count) end += m_index[++last].chars;
    std::vector<IndexPiece> pieces;
    // With three old pieces of 10 characters and 3 characters at position 10 replaced by 5, start
    // is 10 and end is 30, so 30 - 10 - 3 + 5 = 22 characters from position 10 are divided anew.
    AppendIndexPieces(pieces, start, end - start - gone + inserted);
    m_index.erase(m_index.begin() + first, m_index.begin() + last + 1);
    m_index.insert(m_index.begin() + first, pieces.begin(), pieces.end());
}

EditControl::IndexPoint EditControl::PieceAtPosition(int position) const {
    IndexPoint point{0, 0, 0};
    const int count = static_cast<int>(m_index.size());
    // Adds up whole pieces before the position and stops at the last one at the latest, so a
    // position at the end of the text still gets a piece. An empty index gives zeros.
    while (point.piece + 1 < count && point.position + m_index[point.piece].chars <= position) {
        point.position += m_index[point.piece].chars;
        point.byte += PieceBytes(m_index[point.piece]);
        ++point.piece;
    }
    return point;
}

EditControl::IndexPoint EditControl::PieceAtByte(int byteOffset) const {
    IndexPoint point{0, 0, 0};
    const int count = static_cast<int>(m_index.size());
    for (; point.piece < count; ++point.piece) {
        const int bytes = PieceBytes(m_index[point.piece]);
        // An offset equal to a piece's end goes on to the next piece. An offset at or past the end
        // of the text leaves piece equal to the number of pieces, which PositionOfByteOffset takes
        // as the end.
        if (point.byte + bytes > byteOffset) break;
        point.position += m_index[point.piece].chars;
        point.byte += bytes;
    }
    return point;
}

int EditControl::ByteOffsetOfPosition(int position) const {
    position = std::clamp(position, 0, static_cast<int>(m_text.size()));
    const IndexPoint point = PieceAtPosition(position);
    // Whole pieces are summed first and characters are counted only within the one piece that
    // holds the position.
    return point.byte + CountBytes(point.position, position - point.position);
}

int EditControl::PositionOfByteOffset(int byteOffset) const {
    const IndexPoint point = PieceAtByte(byteOffset);
    const int n = static_cast<int>(m_text.size());
    if (point.piece >= static_cast<int>(m_index.size())) return n;
    int bytes = point.byte;
    const int end = point.position + m_index[point.piece].chars;
    for (int i = point.position; i < end; ++i) {
        const int next = bytes + CountBytes(i, 1);
        // An offset inside a character goes back to its start: in "aあ" offset 2 is the second byte
        // of あ and gives position 1. The low half of a surrogate pair adds no bytes, so it is
        // stepped over and no position falls inside a pair.
        if (next > byteOffset) return i;
        bytes = next;
    }
    return end;
}

void EditControl::GetSel(int& start, int& end) const {
    const QTextCursor c = textCursor();
    start = ByteOffsetOfPosition(c.selectionStart());
    end = ByteOffsetOfPosition(c.selectionEnd());
}

// Takes byte offsets. A negative start drops the selection, and a negative end reaches to the end
// of the text, so 0 and -1 select everything.
void EditControl::SetSel(int start, int end) {
    QTextCursor c = textCursor();
    if (start < 0) {  // no selection, the caret stays
        c.clearSelection();
        setTextCursor(c);
        return;
    }
    if (end < 0) end = m_byteCount;  // to the end of the text
    c.setPosition(PositionOfByteOffset(start));
    c.setPosition(PositionOfByteOffset(end), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

int EditControl::CaretByteOffset() const {
    return ByteOffsetOfPosition(textCursor().position());
}

int EditControl::SelectionBytes() const {
    const QTextCursor c = textCursor();
    if (!c.hasSelection()) return 0;
    return ByteOffsetOfPosition(c.selectionEnd()) - ByteOffsetOfPosition(c.selectionStart());
}

// Text already at the limit can still be exchanged for text of the same length or shorter. A
// refusal beeps and emits a signal, so this is to be called once for an edit and not as a mere
// query. The sum is made in 64 bits so that large counts cannot overflow.
bool EditControl::Fits(int addedBytes, int removedBytes) {
    if (static_cast<qint64>(m_byteCount) - removedBytes + addedBytes <= m_limit) return true;
    QApplication::beep();
    emit maxTextReached();
    return false;
}

bool EditControl::ReplaceSel(const QString& text) {
    int replaced = 0;
    // Cleaned before measuring, because the limit applies to what is inserted: a character
    // replaced by "?" costs one byte. A refusal leaves both text and selection untouched.
    const QString clean = Sanitize(text, &replaced, AnyCharacter());
    if (!Fits(ByteLengthOf(clean), SelectionBytes())) return false;
    QTextCursor c = textCursor();
    c.insertText(clean);
    setTextCursor(c);
    // Emitted after the insertion, so a receiver finds the new text in place.
    if (replaced > 0) emit charactersReplaced(replaced);
    return true;
}

void EditControl::Clear() {
    QTextCursor c = textCursor();
    c.removeSelectedText();
    setTextCursor(c);
}

// Brings text into the form m_text uses: every kind of line end becomes "\n", so "a\r\nb\rc" gives
// "a\nb\nc". Null and lone surrogates become "?" in either mode, and anyCharacter lets through the
// rest that code page 932 lacks. The count covers the "?" put in here, not converted line ends.
QString EditControl::Sanitize(const QString& text, int* replaced, bool anyCharacter) {
    int count = 0;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < n && text.at(i + 1) == u'\n') ++i;
            out.append(u'\n');
        } else if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            out.append(u'\n');
        } else if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;
            if (anyCharacter) {
                out.append(c);
                out.append(text.at(i));
            } else {
                out.append(u'?');
                // A pair is one character to the user, so it gives one "?" and counts once.
                ++count;
            }
        } else if (HasForm(c) || (anyCharacter && c.unicode() != 0 && !c.isSurrogate())) {
            out.append(c);
        } else {
            out.append(u'?');
            ++count;
        }
    }
    if (replaced) *replaced = count;
    return out;
}

void EditControl::OnContentsChange(int position, int removed, int added) {
    Q_UNUSED(removed);
    if (m_loading) return;
    // The reported counts are not always exact (a reset or a format change reports the
    // whole range); the span of the change in the new text is, so the removed part
    // follows from the lengths.
    const int oldLength = static_cast<int>(m_text.size());
    const int newLength = document()->characterCount() - 1;
    const int inserted = std::clamp(added, 0, std::max(0, newLength - position));
    // With an old length of 10, a new length of 12 and 5 characters reported as added, 10 - 12 + 5
    // = 3 characters were removed.
    const int gone = oldLength - newLength + inserted;
    // Numbers that do not fit the old text mean that the change cannot be applied to the mirror
    // piecemeal.
    if (position < 0 || position > oldLength || gone < 0 || position + gone > oldLength) {
        Resync();
        return;
    }
    QTextCursor c(document());
    c.setPosition(position);
    c.setPosition(position + inserted, QTextCursor::KeepAnchor);
    QString segment = c.selectedText();
    // selectedText marks block ends with a paragraph separator, where m_text has "\n".
    segment.replace(QChar::ParagraphSeparator, u'\n');
    // The order matters: the removed characters are counted while m_text still holds them, the
    // inserted ones after the replacement, and the index last because it reads the new text.
    m_byteCount -= CountBytes(position, gone);
    m_text.replace(position, gone, segment);
    m_byteCount += CountBytes(position, inserted);
    UpdateIndex(position, gone, inserted);

    // Undo and redo bring back what was there; cleaning that up again would make an edit
    // of its own and cut the redo history.
    const int redoSteps = document()->availableRedoSteps();
    // Undo raises the number of redo steps. Redo lowers it, and so does a new edit made after an
    // undo, but only the edit adds a command. Going from 1 to 0 without a new command is therefore
    // a redo.
    const bool undoOrRedo = redoSteps > m_redoSteps || (redoSteps < m_redoSteps && !m_commandAdded);
    m_redoSteps = redoSteps;
    m_commandAdded = false;
    // One pending pass is enough, since it goes over the whole text.
    if (m_fixPending || undoOrRedo) return;
    for (const QChar ch : std::as_const(segment)) {
        if (ch != u'\n' && !Keeps(ch)) {
            // Input that came in by a way that was not cleaned beforehand.
            m_fixPending = true;
            // Put off until control is back in the event loop, because editing the document inside
            // its own change signal would re-enter this method halfway.
            QTimer::singleShot(0, this, &EditControl::FixUnencodable);
            break;
        }
    }
}

void EditControl::FixUnencodable() {
    m_fixPending = false;
    QTextCursor c(document());
    bool editing = false;
    int replaced = 0;
    // Goes from the end backwards, so that a two-unit pair shrinking to one "?" does not move the
    // positions still to be visited.
    for (int i = static_cast<int>(m_text.size()) - 1; i >= 0; --i) {
        const QChar ch = m_text.at(i);
        if (ch == u'\n' || Keeps(ch)) continue;
        int start = i;
        // Takes the whole pair when i is its low half, so that one "?" stands for both.
        if (ch.isLowSurrogate() && i > 0 && m_text.at(i - 1).isHighSurrogate()) start = i - 1;
        if (!editing) {
            // Opened only at the first replacement, so clean text leaves no empty undo step; all
            // replacements are undone together.
            c.beginEditBlock();
            editing = true;
        }
        c.setPosition(start);
        c.setPosition(i + 1, QTextCursor::KeepAnchor);
        c.insertText(QStringLiteral("?"));
        ++replaced;
        i = start;
    }
    if (editing) c.endEditBlock();
    // The replacements reach the change signal joined into one span, so the mirror is taken afresh
    // from the document.
    Resync();
    if (replaced > 0) emit charactersReplaced(replaced);
}

void EditControl::Resync() {
    QString text;
    text.reserve(document()->characterCount());
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        // Newlines go between blocks and not after the last one, so the blocks "a", "" and "b"
        // give "a\n\nb" and positions in m_text match those in the document.
        if (b != document()->begin()) text.append(u'\n');
        text.append(b.text());
    }
    m_text = text;
    RebuildIndex();
    m_byteCount = 0;
    for (const IndexPiece& piece : m_index) m_byteCount += PieceBytes(piece);
}

void EditControl::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // A line end costs 2 bytes with CrLf, less whatever the replaced selection frees. A
        // refused key is accepted so that it is not passed on to a parent widget.
        if (!Fits(m_lineEnd == cp932::LineEnd::CrLf ? 2 : 1, SelectionBytes())) {
            event->accept();
            return;
        }
        if (mods & Qt::ShiftModifier) {
            // Shift+Enter would insert a Unicode line separator; here it is a line end.
            QKeyEvent plain(event->type(), event->key(), mods & ~Qt::ShiftModifier, event->text(),
                            event->isAutoRepeat(), event->count());
            QPlainTextEdit::keyPressEvent(&plain);
            // The control judged the substitute event, so its verdict is copied to the one Qt is
            // waiting on.
            event->setAccepted(plain.isAccepted());
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    bool typed = false;
    if (!text.isEmpty()) {
        const QChar c = text.at(0);
        const bool ctrlOnly =
            mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier);
        // Picks out the keys that insert text, as only these need cleaning and measuring. Ctrl and
        // Ctrl+Shift combinations are commands, while Ctrl+Alt may type a character. Private use
        // characters and high surrogates are listed because isPrint denies them.
        typed = c.category() == QChar::Other_Format ||
                (!ctrlOnly && (c.isPrint() || c.category() == QChar::Other_PrivateUse ||
                               c.isHighSurrogate() || c == u'\t'));
    }
    // A paste is left out because insertFromMimeData makes the same checks on the pasted text.
    if (typed && !event->matches(QKeySequence::Paste)) {
        int unencodable = 0;
        const QString clean = Sanitize(text, &unencodable, AnyCharacter());
        if (!Fits(ByteLengthOf(clean), SelectionBytes())) {
            event->accept();
            return;
        }
        if (clean != text) {
            // An event's text cannot be changed in place, so a new event carries the cleaned text.
            // Unchanged text goes on in the original event below.
            QKeyEvent replaced(event->type(), event->key(), mods, clean, event->isAutoRepeat(),
                               event->count());
            QPlainTextEdit::keyPressEvent(&replaced);
            event->setAccepted(replaced.isAccepted());
            if (unencodable > 0) emit charactersReplaced(unencodable);
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void EditControl::inputMethodEvent(QInputMethodEvent* event) {
    if (isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    int unencodable = 0;
    QString commit = Sanitize(event->commitString(), &unencodable, AnyCharacter());
    int replaceStart = event->replacementStart();
    int replaceLength = event->replacementLength();
    if (!commit.isEmpty() || replaceLength > 0) {
        // The commit replaces the selection kept while composing, unless the input method
        // says what it replaces.
        if (!m_composeSelection.isNull() && replaceLength == 0) setTextCursor(m_composeSelection);
        // Used up by the commit, so the selection is not restored a second time when a later
        // composition ends.
        m_composeSelection = QTextCursor();
        int replaced = SelectionBytes();
        if (replaceLength > 0) {
            const int size = static_cast<int>(m_text.size());
            // The replacement start is relative to the caret: with the caret at 5, a start of -2
            // and a length of 2 mean characters 3 and 4. Both ends are held within the text before
            // their bytes are counted as freed.
            const int from = std::clamp(textCursor().position() + replaceStart, 0, size);
            replaced += CountBytes(from, std::min(replaceLength, size - from));
        }
        if (!Fits(ByteLengthOf(commit), replaced)) {
            // Refused whole: the composition ends and the text stays as it was.
            commit.clear();
            unencodable = 0;
            replaceStart = 0;
            replaceLength = 0;
        }
    }
    QInputMethodEvent cleaned(event->preeditString(), event->attributes());
    // The preedit text and its attributes are passed on unchanged; only the commit is cleaned,
    // since it alone becomes part of the text.
    cleaned.setCommitString(commit, replaceStart, replaceLength);
    if (commit.isEmpty() && replaceLength == 0) {
        // Only composing: the text being composed is shown in the layout of the caret's
        // line and is no part of the text. The selection stays in the text (and its
        // highlight goes) until a commit replaces it; a cancelled composition gives it back.
        QTextCursor caret = textCursor();
        // An event that empties the preedit text still belongs to the composition, so the text
        // shown before it is looked at as well.
        const bool composing = !event->preeditString().isEmpty() || !PreeditText().isEmpty();
        if (caret.hasSelection() && composing) {
            // Kept from the first event only. Later ones find the selection already collapsed and
            // would overwrite it with nothing.
            if (m_composeSelection.isNull()) m_composeSelection = caret;
            caret.setPosition(caret.selectionStart());
            setTextCursor(caret);
        }
        {
            // The document reports the new layout as a change of the caret's line, which
            // it is not: no one is told (nothing gets marked modified or copied along).
            const QSignalBlocker quiet(document());
            QPlainTextEdit::inputMethodEvent(&cleaned);
        }
        // With the document's signals blocked, OnContentsChange did not run. If the control
        // changed the text all the same, the lengths differ and the mirror is rebuilt.
        if (document()->characterCount() - 1 != m_text.size()) Resync();
        viewport()->update();
        if (event->preeditString().isEmpty() && !m_composeSelection.isNull()) {
            setTextCursor(m_composeSelection);
            m_composeSelection = QTextCursor();
        }
    } else {
        QPlainTextEdit::inputMethodEvent(&cleaned);
        if (unencodable > 0) emit charactersReplaced(unencodable);
    }
    event->setAccepted(cleaned.isAccepted());
}

QString EditControl::PreeditText() const {
    const QTextLayout* layout = textCursor().block().layout();
    return layout ? layout->preeditAreaText() : QString();
}

// Refuses an insertion over the limit whole instead of cutting it to fit.
void EditControl::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source || !source->hasText()) return;
    int replaced = 0;
    const QString clean = Sanitize(source->text(), &replaced, AnyCharacter());
    if (clean.isEmpty()) return;
    if (!Fits(ByteLengthOf(clean), SelectionBytes())) return;
    QTextCursor c = textCursor();
    c.insertText(clean);
    setTextCursor(c);
    ensureCursorVisible();
    if (replaced > 0) emit charactersReplaced(replaced);
}

namespace {

// Whether a drag carries files (a file manager's drag), whatever text comes with it.
bool CarriesFiles(const QMimeData* data) {
    if (!data || !data->hasUrls()) return false;
    const QList<QUrl> urls = data->urls();
    // Only local files count; a dragged web link has URLs too, but its text may still be dropped.
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

// A file drag is ignored whole (true).
bool RefuseFiles(QDropEvent* event) {
    if (!CarriesFiles(event->mimeData())) return false;
    event->ignore();
    return true;
}

// A drag from another program that the control takes proposes a copy only.
void OfferCopyOnly(QDragMoveEvent* event) {
    // A source widget inside the program is left alone, so text can still be moved there. The
    // other tests leave drags that were refused or that forbid copying as they are.
    if (!event->isAccepted() || event->source() != nullptr ||
        !(event->possibleActions() & Qt::CopyAction))
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

}  // namespace

// Qt asks this for pasting as well as for dropping, so files on the clipboard are turned down too,
// even when text comes with them.
bool EditControl::canInsertFromMimeData(const QMimeData* source) const {
    return !CarriesFiles(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void EditControl::dragEnterEvent(QDragEnterEvent* event) {
    if (RefuseFiles(event)) return;
    // The base class goes first because it decides whether the drag is accepted, which
    // OfferCopyOnly then looks at.
    QPlainTextEdit::dragEnterEvent(event);
    OfferCopyOnly(event);
}

void EditControl::dragMoveEvent(QDragMoveEvent* event) {
    if (RefuseFiles(event)) return;
    QPlainTextEdit::dragMoveEvent(event);
    OfferCopyOnly(event);
}

void EditControl::dropEvent(QDropEvent* event) {
    if (RefuseFiles(event)) return;
    if (event->source() != nullptr) {
        QPlainTextEdit::dropEvent(event);  // a drag inside the program may move
        return;
    }
    // The text control accepts the proposed action, which may be a move: it gets an
    // event that proposes a copy only.
    QDropEvent copy(event->position(), event->possibleActions() & Qt::CopyAction, event->mimeData(),
                    event->buttons(), event->modifiers());
    QPlainTextEdit::dropEvent(&copy);
    // The source learns the action from the original event. Reporting a copy keeps it from
    // deleting its text as it would after a move.
    event->setDropAction(Qt::CopyAction);
    event->setAccepted(copy.isAccepted());
}

// The span is given in character positions, not bytes, and is empty when start is not below end.
// The early return avoids a repaint when nothing has changed.
void EditControl::SetFramedSpan(int start, int end, const QColor& color) {
    if (start == m_frameStart && end == m_frameEnd && color == m_frameColor) return;
    m_frameStart = start;
    m_frameEnd = end;
    m_frameColor = color;
    viewport()->update();
}

void EditControl::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    // The text may have become shorter since the span was set, and positions past its end have no
    // place to draw.
    const int end = std::min(m_frameEnd, static_cast<int>(m_text.size()));
    if (m_frameStart >= end) return;
    // One rectangle per visual line the span covers.
    std::vector<QRect> lines;
    QTextCursor at(document());
    for (int p = m_frameStart; p < end; ++p) {
        at.setPosition(p);
        const QRect left = cursorRect(at);
        at.setPosition(p + 1);
        const QRect right = cursorRect(at);
        // The width is the distance to the next position: 40 to 48 gives 8. When the next position
        // lies on another line that distance means nothing, so an average character is used, which
        // also gives a line end some width.
        const int width = right.top() == left.top() ? right.left() - left.left()
                                                    : fontMetrics().averageCharWidth();
        const QRect cell(left.left(), left.top(), std::max(1, width), left.height());
        if (!lines.empty() && lines.back().top() == cell.top())
            lines.back() = lines.back().united(cell);
        else
            lines.push_back(cell);
    }
    QPainter painter(viewport());
    painter.setPen(QPen(m_frameColor, 2));
    painter.setBrush(Qt::NoBrush);
    // drawRect puts its far edges one pixel beyond the given size, so the rectangle is made that
    // much smaller.
    for (const QRect& line : lines) painter.drawRect(line.adjusted(0, 0, -1, -1));
}

void EditControl::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) UpdateTabStops();
}

void EditControl::contextMenuEvent(QContextMenuEvent* event) {
    // The edit commands in Japanese, as the menu bar names them.
    QMenu menu(this);
    // The states are worked out once, as the menu opens. Read-only text keeps only copying and
    // selecting.
    const bool editable = !isReadOnly();
    const bool selection = HasSelection();
    menu.addAction(QStringLiteral("元に戻す(&U)"), this, &QPlainTextEdit::undo)
        ->setEnabled(editable && CanUndo());
    menu.addSeparator();
    menu.addAction(QStringLiteral("切り取り(&T)"), this, &QPlainTextEdit::cut)
        ->setEnabled(editable && selection);
    menu.addAction(QStringLiteral("ｺﾋﾟｰ(&C)"), this, &QPlainTextEdit::copy)->setEnabled(selection);
    menu.addAction(QStringLiteral("貼り付け(&P)"), this, &QPlainTextEdit::paste)
        ->setEnabled(editable && canPaste());
    menu.addAction(QStringLiteral("削除(&D)"), this, &EditControl::Clear)
        ->setEnabled(editable && selection);
    menu.addSeparator();
    menu.addAction(QStringLiteral("すべて選択(&A)"), this, &QPlainTextEdit::selectAll)
        ->setEnabled(!m_text.isEmpty());
    menu.exec(event->globalPos());
}

void EditControl::UpdateTabStops() {
    // Eight average characters; at an average width of 7.5 a stop comes every 60 pixels. It
    // depends on the font, so changeEvent calls this again for a new one.
    setTabStopDistance(8 * QFontMetricsF(font()).averageCharWidth());
}

void EditControl::setWrap(bool on) {
    if (on == wrap()) return;
    // Taken before the mode changes, because wrapping alters the line numbers that the scroll bar
    // counts. The block number stays the same and leads back to the same place afterwards.
    const int topBlock = firstVisibleBlock().blockNumber();
    const bool caretShown = viewport()->rect().intersects(cursorRect());
    setLineWrapMode(on ? WidgetWidth : NoWrap);
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (!on) horizontalScrollBar()->setValue(0);
    const QTextBlock block = document()->findBlockByNumber(topBlock);
    if (block.isValid()) verticalScrollBar()->setValue(block.firstLineNumber());
    // The view follows the caret only if it was in sight before; otherwise the restored top line
    // stays.
    if (caretShown) ensureCursorVisible();
}

void EditControl::EnsurePositionVisible(int position) {
    QTextCursor c(document());
    c.setPosition(std::clamp(position, 0, static_cast<int>(m_text.size())));
    const QRect area = viewport()->rect();
    QRect at = cursorRect(c);
    if (at.top() < 0 || at.bottom() > area.height()) {
        // The vertical scroll bar counts lines: put the line a third of the way down.
        const QTextBlock block = c.block();
        int line = block.firstLineNumber();
        if (const QTextLayout* layout = block.layout()) {
            const QTextLine l = layout->lineForTextPosition(c.position() - block.position());
            // In a wrapped block the position may be several visual lines below the block's first
            // one.
            if (l.isValid()) line += l.lineNumber();
        }
        const int shown = std::max(1, area.height() / std::max(1, fontMetrics().lineSpacing()));
        verticalScrollBar()->setValue(std::max(0, line - shown / 3));
        // Measured again, as the scrolling has moved the position within the viewport.
        at = cursorRect(c);
    }
    // Puts the position a third of the way across: scrolled to 0, with the position at 900 and a
    // width of 600, the bar goes to 900 - 200 = 700.
    if (at.left() < 0 || at.right() > area.width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + at.left() -
                                        area.width() / 3);
}

bool EditControl::IsModified() const {
    return document()->isModified();
}

void EditControl::SetModified(bool modified) {
    document()->setModified(modified);
}

bool EditControl::CanUndo() const {
    return document()->isUndoAvailable();
}

bool EditControl::FindText(const QString& what, bool matchCase, bool down, bool wrapAround) {
    if (what.isEmpty()) return false;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QTextCursor current = textCursor();
    qsizetype found;
    if (down) {
        // Starts after the selection, so the match just found is not found again. Wrapping round
        // searches from the very beginning and may return that same match if it is the only one.
        found = m_text.indexOf(what, current.selectionEnd(), cs);
        if (found < 0 && wrapAround) found = m_text.indexOf(what, 0, cs);
    } else {
        const int start = current.selectionStart();
        // A start of -1 means the end of the text to lastIndexOf, so a selection at 0 must not be
        // passed on as -1 unless wrapping is wanted.
        found = start > 0 ? m_text.lastIndexOf(what, start - 1, cs) : -1;
        if (found < 0 && wrapAround) found = m_text.lastIndexOf(what, -1, cs);
    }
    if (found < 0) return false;
    QTextCursor c = textCursor();
    c.setPosition(static_cast<int>(found));
    c.setPosition(static_cast<int>(found + what.size()), QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
    return true;
}

bool EditControl::SelectionMatches(const QString& what, bool matchCase) const {
    const QTextCursor c = textCursor();
    // The lengths are compared first, so a selection that merely begins with the text is no match.
    if (what.isEmpty() || c.selectionEnd() - c.selectionStart() != what.size()) return false;
    return QStringView(m_text)
               .mid(c.selectionStart(), what.size())
               .compare(what, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

int EditControl::ReplaceAll(const QString& what, const QString& with, bool matchCase) {
    if (what.isEmpty()) return 0;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The replacement is cleaned once and its byte length reused for each match. No count is asked
    // for, so no charactersReplaced signal follows.
    const QString replacement = Sanitize(with, nullptr, AnyCharacter());
    const int replacementBytes = ByteLengthOf(replacement);
    // Matches from the start, as many as the text limit allows.
    std::vector<int> matches;
    qint64 bytes = m_byteCount;
    bool cut = false;
    for (qsizetype at = m_text.indexOf(what, 0, cs); at >= 0;
         at = m_text.indexOf(what, at + what.size(), cs)) {
        // With a limit of 100, 98 bytes of text and each match growing by 1, the first two bring
        // it to 100 and the third would make 101, so two are replaced. Each search resumes behind
        // the last match, so "aa" is found in "aaaa" at 0 and 2.
        const qint64 after = bytes -
                             CountBytes(static_cast<int>(at), static_cast<int>(what.size())) +
                             replacementBytes;
        if (after > m_limit) {
            cut = true;
            break;
        }
        bytes = after;
        matches.push_back(static_cast<int>(at));
    }
    if (cut) {
        // Signalled once for the whole operation; the matches that do fit are still replaced.
        QApplication::beep();
        emit maxTextReached();
    }
    if (matches.empty()) return 0;
    QTextCursor c(document());
    c.beginEditBlock();
    // Replaces from the last match to the first, so the positions gathered before the edit stay
    // right. The edit block makes it all one undo step.
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        c.setPosition(*it);
        c.setPosition(*it + static_cast<int>(what.size()), QTextCursor::KeepAnchor);
        c.insertText(replacement);
    }
    c.endEditBlock();
    // The last match has moved by the growth of those before it. Replacing "x" by "yyy" in "x x x"
    // gives 4 + 2 * 2 = 8, and the caret goes to 8 + 3 = 11, just after the last replacement.
    const int last = matches.back() + static_cast<int>(matches.size() - 1) *
                                          static_cast<int>(replacement.size() - what.size());
    QTextCursor caret = textCursor();
    caret.setPosition(last + static_cast<int>(replacement.size()));
    setTextCursor(caret);
    ensureCursorVisible();
    return static_cast<int>(matches.size());
}
