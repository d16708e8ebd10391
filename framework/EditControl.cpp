#include "framework/EditControl.h"

#include <QAccessible>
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
#include <optional>
#include <vector>

namespace {

bool HasForm(QChar c) {
    // Null and halves of surrogate pairs are ruled out first, so the code page lookup sees only
    // whole characters.
    return c.unicode() != 0 && !c.isSurrogate() && cp932::HasForm(c.unicode());
}

// Events after which the display is seen, or that read or edit it.
bool NeedsDisplay(const QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Paint:
        case QEvent::FocusIn:
        case QEvent::InputMethod:
        case QEvent::InputMethodQuery:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return event->isInputEvent();  // keys, the mouse, the wheel, context menus
    }
}

// Where a character position (an end of the caret's selection) goes when characters from
// at on are removed (change < 0) or inserted (change > 0), as QTextCursor moves its ends:
// an end at the place of an insertion moves after it.
int MovedWith(int p, int at, int change) {
    if (p < at) return p;
    if (change < 0 && p < at - change) return at;
    return p + change;
}

}  // namespace

EditControl::EditControl(QWidget* parent)
    : QPlainTextEdit(parent), m_doc(std::make_shared<TextDocument>()) {
    setLineWrapMode(NoWrap);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(false);
    // The undo history is the text document's: the display keeps none.
    Display()->setUndoRedoEnabled(false);
    m_doc->AddObserver(this);
    connect(Display(), &QTextDocument::contentsChange, this, &EditControl::OnContentsChange);
    UpdateTabStops();
}

EditControl::~EditControl() {
    m_doc->RemoveObserver(this);
}

void EditControl::SetTextDocument(std::shared_ptr<TextDocument> document) {
    if (!document || document == m_doc) return;
    m_doc->RemoveObserver(this);
    m_doc = std::move(document);
    m_doc->AddObserver(this);
    TextReplaced(0, Display()->characterCount() - 1, m_doc->Length(), true);
}

void EditControl::SetBytes(std::string_view bytes) {
    m_doc->Load(bytes);  // shown by TextReplaced
}

void EditControl::ShowWholeText() {
    m_showing = true;
    setPlainText(GetText().toString());
    m_showing = false;
    m_composeSelection = QTextCursor();
    ModifiedChanged(m_doc->IsModified());
}

void EditControl::TextReplaced(int position, int removed, int inserted, bool whole) {
    if (m_lag.behind || !OnScreen()) {
        FallBehind(position, removed, inserted, whole);
        if (OnScreen()) CatchUp();
        return;
    }
    if (whole) {
        ShowWholeText();
        return;
    }
    // The caret and selection of this control move with the text, as QTextCursor does.
    m_showing = true;
    QTextCursor c(Display());
    c.setPosition(position);
    c.setPosition(position + removed, QTextCursor::KeepAnchor);
    c.insertText(GetText().mid(position, inserted).toString());
    m_showing = false;
}

void EditControl::ModifiedChanged(bool modified) {
    // The display's flag follows, so that its modificationChanged tells the window.
    m_showing = true;
    Display()->setModified(modified);
    m_showing = false;
}

bool EditControl::OnScreen() const {
    // An assistive technology reads any window's display: all of them stay up to date.
    if (QAccessible::isActive()) return true;
    return isVisible() && !visibleRegion().isEmpty();
}

void EditControl::FallBehind(int position, int removed, int inserted, bool whole) {
    if (!m_lag.behind) {
        const QTextCursor caret = QPlainTextEdit::textCursor();
        m_lag = Lag{true,
                    false,
                    position,
                    position,
                    0,
                    caret.anchor(),
                    caret.position(),
                    TopCharacter(),
                    QPlainTextEdit::horizontalScrollBar()->value()};
    }
    if (whole) {
        // A new text: caret and view at its start, as on a display that takes it now.
        m_lag.whole = true;
        m_lag.anchor = m_lag.position = m_lag.top = m_lag.left = 0;
        return;
    }
    // The lagging span grows to take in the change.
    m_lag.from = std::min(m_lag.from, position);
    m_lag.to = std::max(m_lag.to, position + removed) + inserted - removed;
    m_lag.grown += inserted - removed;
    // The caret and selection move as the display would move them (the removal, then the
    // insertion). The top line keeps its text; text put in at its start or in place of
    // its start is shown on top.
    for (int* end : {&m_lag.anchor, &m_lag.position}) {
        if (removed > 0) *end = MovedWith(*end, position, -removed);
        if (inserted > 0) *end = MovedWith(*end, position, inserted);
    }
    if (m_lag.top > position)
        m_lag.top = m_lag.top >= position + removed ? m_lag.top + inserted - removed : position;
}

void EditControl::BringUpToDate() const {
    // The display is the control's picture of the document: bringing it up to date does
    // not change what the control is.
    if (m_lag.behind) const_cast<EditControl*>(this)->CatchUp();
}

void EditControl::CatchUp() {
    if (!m_lag.behind) return;
    const Lag lag = m_lag;
    m_lag = Lag{};
    const int length = m_doc->Length();
    // A span of more than half the text is shown as a new text (cheaper than removing and
    // inserting most of it).
    if (lag.whole || 2 * (lag.to - lag.from) > length) {
        ShowWholeText();
    } else {
        m_showing = true;
        QTextCursor c(Display());
        c.setPosition(lag.from);
        c.setPosition(lag.to - lag.grown, QTextCursor::KeepAnchor);
        c.insertText(GetText().mid(lag.from, lag.to - lag.from).toString());
        m_showing = false;
    }
    QTextCursor caret(Display());
    caret.setPosition(std::clamp(lag.anchor, 0, length));
    caret.setPosition(std::clamp(lag.position, 0, length), QTextCursor::KeepAnchor);
    QPlainTextEdit::setTextCursor(caret);
    ScrollToCharacter(std::clamp(lag.top, 0, length), lag.left);
}

int EditControl::TopCharacter() const {
    const QTextBlock block = firstVisibleBlock();
    if (!block.isValid()) return 0;
    int top = block.position();
    // A wrapped line: the vertical scroll bar counts the lines of the blocks above and
    // those of the top block above the top.
    const QTextLayout* layout = block.layout();
    const int line = QPlainTextEdit::verticalScrollBar()->value() - block.firstLineNumber();
    if (layout && line > 0 && line < layout->lineCount()) top += layout->lineAt(line).textStart();
    return top;
}

void EditControl::ScrollToCharacter(int top, int left) {
    const QTextBlock block = Display()->findBlock(top);
    if (!block.isValid()) return;
    int line = block.firstLineNumber();
    if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 1) {
        const QTextLine l = layout->lineForTextPosition(top - block.position());
        if (l.isValid()) line += l.lineNumber();
    }
    QPlainTextEdit::verticalScrollBar()->setValue(line);
    QPlainTextEdit::horizontalScrollBar()->setValue(left);
}

bool EditControl::event(QEvent* event) {
    if (m_lag.behind && NeedsDisplay(event)) CatchUp();
    return QPlainTextEdit::event(event);
}

bool EditControl::viewportEvent(QEvent* event) {
    if (m_lag.behind && NeedsDisplay(event)) CatchUp();
    return QPlainTextEdit::viewportEvent(event);
}

QVariant EditControl::inputMethodQuery(Qt::InputMethodQuery query) const {
    BringUpToDate();
    return QPlainTextEdit::inputMethodQuery(query);
}

int EditControl::FirstVisibleLine() const {
    BringUpToDate();
    return firstVisibleBlock().blockNumber();
}

QTextDocument* EditControl::document() const {
    BringUpToDate();
    return Display();
}

QTextCursor EditControl::textCursor() const {
    BringUpToDate();
    return QPlainTextEdit::textCursor();
}

void EditControl::setTextCursor(const QTextCursor& cursor) {
    BringUpToDate();
    QPlainTextEdit::setTextCursor(cursor);
}

QString EditControl::toPlainText() const {
    BringUpToDate();
    return QPlainTextEdit::toPlainText();
}

QRect EditControl::cursorRect() const {
    BringUpToDate();
    return QPlainTextEdit::cursorRect();
}

QRect EditControl::cursorRect(const QTextCursor& cursor) const {
    BringUpToDate();
    return QPlainTextEdit::cursorRect(cursor);
}

QTextCursor EditControl::cursorForPosition(const QPoint& pos) const {
    BringUpToDate();
    return QPlainTextEdit::cursorForPosition(pos);
}

QList<QTextEdit::ExtraSelection> EditControl::extraSelections() const {
    BringUpToDate();
    return QPlainTextEdit::extraSelections();
}

void EditControl::setExtraSelections(const QList<QTextEdit::ExtraSelection>& selections) {
    BringUpToDate();
    QPlainTextEdit::setExtraSelections(selections);
}

QScrollBar* EditControl::verticalScrollBar() const {
    BringUpToDate();
    return QPlainTextEdit::verticalScrollBar();
}

QScrollBar* EditControl::horizontalScrollBar() const {
    BringUpToDate();
    return QPlainTextEdit::horizontalScrollBar();
}

void EditControl::moveCursor(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode) {
    BringUpToDate();
    QPlainTextEdit::moveCursor(operation, mode);
}

void EditControl::setPlainText(const QString& text) {
    BringUpToDate();
    QPlainTextEdit::setPlainText(text);
}

void EditControl::insertPlainText(const QString& text) {
    BringUpToDate();
    QPlainTextEdit::insertPlainText(text);
}

void EditControl::appendPlainText(const QString& text) {
    BringUpToDate();
    QPlainTextEdit::appendPlainText(text);
}

void EditControl::ensureCursorVisible() {
    BringUpToDate();
    QPlainTextEdit::ensureCursorVisible();
}

void EditControl::cut() {
    BringUpToDate();
    QPlainTextEdit::cut();
}

void EditControl::copy() {
    BringUpToDate();
    QPlainTextEdit::copy();
}

void EditControl::paste() {
    BringUpToDate();
    QPlainTextEdit::paste();
}

void EditControl::selectAll() {
    BringUpToDate();
    QPlainTextEdit::selectAll();
}

int EditControl::ByteLengthOf(QStringView text) const {
    return m_doc->ByteLengthOf(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
}

void EditControl::GetSel(int& start, int& end) const {
    const QTextCursor c = textCursor();
    start = ByteOffsetOfPosition(c.selectionStart());
    end = ByteOffsetOfPosition(c.selectionEnd());
}

void EditControl::SetSel(int start, int end) {
    QTextCursor c = textCursor();
    if (start < 0) {  // no selection, the caret stays
        c.clearSelection();
        setTextCursor(c);
        return;
    }
    if (end < 0) end = GetByteLength();  // to the end of the text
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

bool EditControl::Fits(int addedBytes, int removedBytes) {
    if (static_cast<qint64>(GetByteLength()) - removedBytes + addedBytes <= m_limit) return true;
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

void EditControl::Undo() {
    ShowCaretAfter(m_doc->Undo());
}

void EditControl::Redo() {
    ShowCaretAfter(m_doc->Redo());
}

void EditControl::ShowCaretAfter(const std::optional<TextDocument::Span>& span) {
    if (!span) return;
    QTextCursor c = textCursor();
    c.setPosition(std::clamp(span->position + span->length, 0, m_doc->Length()));
    setTextCursor(c);
    ensureCursorVisible();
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
    if (m_showing) return;
    // An edit made in the display goes to the document, which tells the other controls.
    // The reported counts are not always exact (a reset or a format change reports the
    // whole range); the span of the change in the new text is, so the removed part
    // follows from the lengths.
    const int oldLength = m_doc->Length();
    const int newLength = Display()->characterCount() - 1;
    const int inserted = std::clamp(added, 0, std::max(0, newLength - position));
    const int gone = oldLength - newLength + inserted;
    QTextCursor c(Display());
    int replaced = gone;
    if (position < 0 || position > oldLength || gone < 0 || position + gone > oldLength) {
        // Never seen: the display is taken whole.
        position = 0;
        replaced = oldLength;
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    } else {
        c.setPosition(position);
        c.setPosition(position + inserted, QTextCursor::KeepAnchor);
    }
    QString segment = c.selectedText();
    segment.replace(QChar::ParagraphSeparator, u'\n');
    const std::u16string_view text(reinterpret_cast<const char16_t*>(segment.utf16()),
                                   segment.size());
    // A change of format only is no edit.
    if (replaced == static_cast<int>(text.size()) &&
        std::u16string_view(m_doc->Text()).substr(position, replaced) == text)
        return;
    m_doc->Replace(position, replaced, text,
                   m_typing ? TextDocument::Step::Typing : TextDocument::Step::Own, this);

    if (m_fixPending) return;
    for (const QChar ch : std::as_const(segment)) {
        if (ch != u'\n' && !Keeps(ch)) {
            // Input that came in by a way that was not cleaned beforehand.
            m_fixPending = true;
            QTimer::singleShot(0, this, &EditControl::FixUnencodable);
            break;
        }
    }
}

void EditControl::FixUnencodable() {
    m_fixPending = false;
    if (const int replaced = m_doc->MakeEncodable(); replaced > 0)
        emit charactersReplaced(replaced);
}

void EditControl::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // The display keeps no undo history: the keys go to the document's.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        if (event->matches(QKeySequence::Undo))
            Undo();
        else
            Redo();
        event->accept();
        return;
    }
    // Characters typed and the keys that delete next to the caret join one undo step.
    const bool deleting = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    m_typing = (deleting || !event->text().isEmpty()) && !event->matches(QKeySequence::Paste) &&
               !event->matches(QKeySequence::Cut);
    KeyPress(event);
    m_typing = false;
}

void EditControl::KeyPress(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        if (!Fits(GetLineEnd() == cp932::LineEnd::CrLf ? 2 : 1, SelectionBytes())) {
            event->accept();
            return;
        }
        if (mods & Qt::ShiftModifier) {
            // Shift+Enter would insert a Unicode line separator; here it is a line end.
            QKeyEvent plain(event->type(), event->key(), mods & ~Qt::ShiftModifier, event->text(),
                            event->isAutoRepeat(), event->count());
            QPlainTextEdit::keyPressEvent(&plain);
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
        typed = c.category() == QChar::Other_Format ||
                (!ctrlOnly && (c.isPrint() || c.category() == QChar::Other_PrivateUse ||
                               c.isHighSurrogate() || c == u'\t'));
    }
    if (typed && !event->matches(QKeySequence::Paste)) {
        int unencodable = 0;
        const QString clean = Sanitize(text, &unencodable, AnyCharacter());
        if (!Fits(ByteLengthOf(clean), SelectionBytes())) {
            event->accept();
            return;
        }
        if (clean != text) {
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
        m_composeSelection = QTextCursor();
        int replaced = SelectionBytes();
        if (replaceLength > 0) {
            const int from = std::clamp(textCursor().position() + replaceStart, 0, m_doc->Length());
            replaced += m_doc->BytesOf(from, replaceLength);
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
    cleaned.setCommitString(commit, replaceStart, replaceLength);
    if (commit.isEmpty() && replaceLength == 0) {
        // Only composing: the text being composed is shown in the layout of the caret's
        // line and is no part of the text. The selection stays in the text (and its
        // highlight goes) until a commit replaces it; a cancelled composition gives it back.
        QTextCursor caret = textCursor();
        const bool composing = !event->preeditString().isEmpty() || !PreeditText().isEmpty();
        if (caret.hasSelection() && composing) {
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
        if (document()->characterCount() - 1 != m_doc->Length()) ShowWholeText();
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
    const int end = std::min(m_frameEnd, m_doc->Length());
    if (m_frameStart >= end) return;
    // One rectangle per visual line the span covers.
    std::vector<QRect> lines;
    QTextCursor at(document());
    for (int p = m_frameStart; p < end; ++p) {
        at.setPosition(p);
        const QRect left = cursorRect(at);
        at.setPosition(p + 1);
        const QRect right = cursorRect(at);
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
    for (const QRect& line : lines) painter.drawRect(line.adjusted(0, 0, -1, -1));
}

void EditControl::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) UpdateTabStops();
}

void EditControl::contextMenuEvent(QContextMenuEvent* event) {
    // The edit commands in Japanese, as the menu bar names them.
    QMenu menu(this);
    const bool editable = !isReadOnly();
    const bool selection = HasSelection();
    menu.addAction(QStringLiteral("元に戻す(&U)"), this, &EditControl::Undo)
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
        ->setEnabled(m_doc->Length() > 0);
    menu.exec(event->globalPos());
}

void EditControl::UpdateTabStops() {
    // Eight average characters; at an average width of 7.5 a stop comes every 60 pixels. It
    // depends on the font, so changeEvent calls this again for a new one.
    setTabStopDistance(8 * QFontMetricsF(font()).averageCharWidth());
}

void EditControl::SetWrap(bool on) {
    if (on == IsWrapped()) return;
    BringUpToDate();
    const int topBlock = firstVisibleBlock().blockNumber();
    const bool caretShown = viewport()->rect().intersects(cursorRect());
    setLineWrapMode(on ? WidgetWidth : NoWrap);
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (!on) horizontalScrollBar()->setValue(0);
    const QTextBlock block = document()->findBlockByNumber(topBlock);
    if (block.isValid()) verticalScrollBar()->setValue(block.firstLineNumber());
    if (caretShown) ensureCursorVisible();
}

void EditControl::EnsurePositionVisible(int position) {
    QTextCursor c(document());
    c.setPosition(std::clamp(position, 0, m_doc->Length()));
    const QRect area = viewport()->rect();
    QRect at = cursorRect(c);
    if (at.top() < 0 || at.bottom() > area.height()) {
        // The vertical scroll bar counts lines: put the line a third of the way down.
        const QTextBlock block = c.block();
        int line = block.firstLineNumber();
        if (const QTextLayout* layout = block.layout()) {
            const QTextLine l = layout->lineForTextPosition(c.position() - block.position());
            if (l.isValid()) line += l.lineNumber();
        }
        const int shown = std::max(1, area.height() / std::max(1, fontMetrics().lineSpacing()));
        verticalScrollBar()->setValue(std::max(0, line - shown / 3));
        at = cursorRect(c);
    }
    if (at.left() < 0 || at.right() > area.width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + at.left() -
                                        area.width() / 3);
}

bool EditControl::FindText(const QString& what, bool matchCase, bool down, bool wrapAround) {
    if (what.isEmpty()) return false;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QTextCursor current = textCursor();
    const QStringView text = GetText();
    qsizetype found;
    if (down) {
        found = text.indexOf(what, current.selectionEnd(), cs);
        if (found < 0 && wrapAround) found = text.indexOf(what, 0, cs);
    } else {
        const int start = current.selectionStart();
        found = start > 0 ? text.lastIndexOf(what, start - 1, cs) : -1;
        if (found < 0 && wrapAround) found = text.lastIndexOf(what, -1, cs);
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
    if (what.isEmpty() || c.selectionEnd() - c.selectionStart() != what.size()) return false;
    return GetText()
               .mid(c.selectionStart(), what.size())
               .compare(what, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

int EditControl::ReplaceAll(const QString& what, const QString& with, bool matchCase) {
    if (what.isEmpty()) return 0;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString replacement = Sanitize(with, nullptr, AnyCharacter());
    const int replacementBytes = ByteLengthOf(replacement);
    const QStringView text = GetText();
    const int whatLength = static_cast<int>(what.size());
    // Matches from the start, as many as the text limit allows, replaced in the document
    // as one change from the first to the end of the last (one undo step, and one change
    // for every control to show).
    std::vector<int> matches;
    qint64 bytes = GetByteLength();
    bool cut = false;
    for (qsizetype at = text.indexOf(what, 0, cs); at >= 0;
         at = text.indexOf(what, at + whatLength, cs)) {
        const qint64 after =
            bytes - m_doc->BytesOf(static_cast<int>(at), whatLength) + replacementBytes;
        if (after > m_limit) {
            cut = true;
            break;
        }
        bytes = after;
        matches.push_back(static_cast<int>(at));
    }
    if (cut) {
        QApplication::beep();
        emit maxTextReached();
    }
    if (matches.empty()) return 0;
    const int first = matches.front();
    const int end = matches.back() + whatLength;
    QString span;
    span.reserve(end - first +
                 static_cast<qsizetype>(matches.size()) *
                     std::max<qsizetype>(0, replacement.size() - whatLength));
    int from = first;
    for (const int at : matches) {
        span.append(text.mid(from, at - from));
        span.append(replacement);
        from = at + whatLength;
    }
    m_doc->Replace(first, end - first,
                   std::u16string_view(reinterpret_cast<const char16_t*>(span.utf16()),
                                       static_cast<size_t>(span.size())));
    QTextCursor caret = textCursor();
    caret.setPosition(first + static_cast<int>(span.size()));
    setTextCursor(caret);
    ensureCursorVisible();
    return static_cast<int>(matches.size());
}
