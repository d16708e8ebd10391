#include "core/TextDocument.h"

#include <algorithm>

namespace {

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

TextDocument::TextDocument() = default;

void TextDocument::Load(std::string_view bytes) {
    const int removed = Length();
    const bool wasModified = IsModified();
    m_encoding = DetectEncoding(bytes);
    m_text = DecodeText(bytes, m_encoding, &m_lineEnd);
    RebuildIndex();
    m_history.clear();
    m_done = 0;
    m_clean = 0;
    Announce(0, removed, Length(), true, nullptr);
    AnnounceModified(wasModified);
}

std::string TextDocument::GetBytes() const {
    return EncodeText(m_text, m_encoding, m_lineEnd);
}

void TextDocument::SetLineEnd(cp932::LineEnd style) {
    if (style == m_lineEnd) return;
    m_lineEnd = style;
    m_byteCount = 0;
    for (const IndexPiece& piece : m_index) m_byteCount += PieceBytes(piece);
}

TextDocument::Unwritable TextDocument::FindUnwritable() const {
    Unwritable found;
    int line = 1;
    const bool cp932 = m_encoding == TextEncoding::Cp932;
    for (size_t i = 0; i < m_text.size(); ++i) {
        const char16_t c = m_text[i];
        if (c == u'\n') {
            ++line;
            continue;
        }
        bool written;
        if (IsHighSurrogate(c) && i + 1 < m_text.size() && IsLowSurrogate(m_text[i + 1])) {
            written = !cp932;  // a character beyond U+FFFF: UTF-8 only
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            written = false;  // a lone surrogate is no character in either
        } else {
            written = !cp932 || cp932::HasForm(c);
        }
        if (written) continue;
        if (found.count++ == 0) found.firstLine = line;
    }
    return found;
}

int TextDocument::CountBytes(std::u16string_view text, size_t from, size_t count) const {
    const int newline = NewlineBytes();
    int bytes = 0;
    for (size_t i = from; i < from + count; ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            bytes += c == u'\n' ? newline : 1;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate pair is written as one "?"; so is a lone surrogate.
            const bool lowAfterHigh = IsLowSurrogate(c) && i > 0 && IsHighSurrogate(text[i - 1]);
            bytes += lowAfterHigh ? 0 : 1;
        } else {
            char out[2];
            const int n = cp932::EncodeChar(c, out);
            bytes += n == 0 ? 1 : n;
        }
    }
    return bytes;
}

int TextDocument::BytesOf(int position, int count) const {
    position = std::clamp(position, 0, Length());
    count = std::clamp(count, 0, Length() - position);
    return CountBytes(m_text, position, count);
}

int TextDocument::ByteLengthOf(std::u16string_view text) const {
    return CountBytes(text, 0, text.size());
}

int TextDocument::PieceBytes(const IndexPiece& piece) const {
    return piece.bytes + piece.newlines * NewlineBytes();
}

void TextDocument::AppendIndexPieces(std::vector<IndexPiece>& pieces, int from, int count) const {
    // Pieces of kIndexPieceChars to twice that; a shorter one only when count is.
    const int n = count / kIndexPieceChars > 0 ? count / kIndexPieceChars : (count > 0 ? 1 : 0);
    for (int k = 0; k < n; ++k) {
        const int chars = k + 1 < n ? count / n : count - (n - 1) * (count / n);
        int newlines = 0;
        for (int i = from; i < from + chars; ++i) newlines += m_text[i] == u'\n' ? 1 : 0;
        pieces.push_back(
            {chars, CountBytes(m_text, from, chars) - newlines * NewlineBytes(), newlines});
        from += chars;
    }
}

void TextDocument::RebuildIndex() {
    m_index.clear();
    AppendIndexPieces(m_index, 0, Length());
    m_byteCount = 0;
    for (const IndexPiece& piece : m_index) m_byteCount += PieceBytes(piece);
}

void TextDocument::UpdateIndex(int position, int gone, int inserted) {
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
    while (first + 1 < count && start + m_index[first].chars <= position)
        start += m_index[first++].chars;
    int last = first;
    int end = start + m_index[first].chars;
    while (last + 1 < count && end < position + gone) end += m_index[++last].chars;
    if (last + 1 < count) end += m_index[++last].chars;
    std::vector<IndexPiece> pieces;
    AppendIndexPieces(pieces, start, end - start - gone + inserted);
    for (int i = first; i <= last; ++i) m_byteCount -= PieceBytes(m_index[i]);
    for (const IndexPiece& piece : pieces) m_byteCount += PieceBytes(piece);
    m_index.erase(m_index.begin() + first, m_index.begin() + last + 1);
    m_index.insert(m_index.begin() + first, pieces.begin(), pieces.end());
}

TextDocument::IndexPoint TextDocument::PieceAtPosition(int position) const {
    IndexPoint point{0, 0, 0};
    const int count = static_cast<int>(m_index.size());
    while (point.piece + 1 < count && point.position + m_index[point.piece].chars <= position) {
        point.position += m_index[point.piece].chars;
        point.byte += PieceBytes(m_index[point.piece]);
        ++point.piece;
    }
    return point;
}

TextDocument::IndexPoint TextDocument::PieceAtByte(int byteOffset) const {
    IndexPoint point{0, 0, 0};
    const int count = static_cast<int>(m_index.size());
    for (; point.piece < count; ++point.piece) {
        const int bytes = PieceBytes(m_index[point.piece]);
        if (point.byte + bytes > byteOffset) break;
        point.position += m_index[point.piece].chars;
        point.byte += bytes;
    }
    return point;
}

int TextDocument::ByteOffsetOf(int position) const {
    position = std::clamp(position, 0, Length());
    const IndexPoint point = PieceAtPosition(position);
    return point.byte + CountBytes(m_text, point.position, position - point.position);
}

int TextDocument::PositionOf(int byteOffset) const {
    const IndexPoint point = PieceAtByte(byteOffset);
    if (point.piece >= static_cast<int>(m_index.size())) return Length();
    int bytes = point.byte;
    const int end = point.position + m_index[point.piece].chars;
    for (int i = point.position; i < end; ++i) {
        const int next = bytes + CountBytes(m_text, i, 1);
        if (next > byteOffset) return i;
        bytes = next;
    }
    return end;
}

void TextDocument::Apply(int position, int removed, std::u16string_view text,
                         const Observer* source) {
    m_text.replace(position, removed, text);
    UpdateIndex(position, removed, static_cast<int>(text.size()));
    Announce(position, removed, static_cast<int>(text.size()), false, source);
}

void TextDocument::Replace(int position, int removed, std::u16string_view text, Step step,
                           const Observer* source) {
    position = std::clamp(position, 0, Length());
    removed = std::clamp(removed, 0, Length() - position);
    if (removed == 0 && text.empty()) return;
    const bool wasModified = IsModified();
    Edit edit{position, m_text.substr(position, removed), std::u16string(text),
              step == Step::Typing};
    // A new edit cuts the redo history, and with it a clean state that was in it.
    m_history.resize(m_done);
    if (m_clean > m_done) m_clean = kNoState;
    if (!Merge(edit)) {
        m_history.push_back(std::move(edit));
        ++m_done;
    }
    Apply(position, removed, text, source);
    AnnounceModified(wasModified);
}

bool TextDocument::Merge(const Edit& edit) {
    // Typed characters and deleted ones next to the previous typing join its step, as
    // long as that step is not the unmodified state.
    if (!edit.typing || m_done == 0 || m_clean == m_done) return false;
    Edit& last = m_history[m_done - 1];
    if (!last.typing) return false;
    const int lastEnd = last.position + static_cast<int>(last.inserted.size());
    if (edit.removed.empty() && edit.position == lastEnd &&
        edit.inserted.find(u'\n') == std::u16string::npos &&
        last.inserted.find(u'\n') == std::u16string::npos) {
        last.inserted += edit.inserted;
        return true;
    }
    if (!edit.inserted.empty() || !last.inserted.empty() || edit.removed.empty()) return false;
    if (edit.position + static_cast<int>(edit.removed.size()) == last.position) {  // backspace
        last.removed.insert(0, edit.removed);
        last.position = edit.position;
        return true;
    }
    if (edit.position == last.position) {  // delete
        last.removed += edit.removed;
        return true;
    }
    return false;
}

int TextDocument::MakeEncodable() {
    int first = -1;
    int last = -1;
    for (int i = 0; i < Length(); ++i) {
        if (m_text[i] == u'\n' || Keeps(m_text[i])) continue;
        if (first < 0) first = i;
        last = i;
    }
    if (first < 0) return 0;
    std::u16string span;
    int replaced = 0;
    for (int i = first; i <= last; ++i) {
        const char16_t c = m_text[i];
        if (c == u'\n' || Keeps(c)) {
            span += c;
            continue;
        }
        // A surrogate pair becomes one "?".
        if (IsHighSurrogate(c) && i + 1 < Length() && IsLowSurrogate(m_text[i + 1])) {
            ++i;
            last = std::max(last, i);
        }
        span += u'?';
        ++replaced;
    }
    Replace(first, last + 1 - first, span);
    return replaced;
}

std::optional<TextDocument::Span> TextDocument::Undo() {
    if (!CanUndo()) return std::nullopt;
    const bool wasModified = IsModified();
    // A copy: an observer told of the change may make an edit of its own.
    const Edit edit = m_history[--m_done];
    Apply(edit.position, static_cast<int>(edit.inserted.size()), edit.removed, nullptr);
    AnnounceModified(wasModified);
    return Span{edit.position, static_cast<int>(edit.removed.size())};
}

std::optional<TextDocument::Span> TextDocument::Redo() {
    if (!CanRedo()) return std::nullopt;
    const bool wasModified = IsModified();
    const Edit edit = m_history[m_done++];
    Apply(edit.position, static_cast<int>(edit.removed.size()), edit.inserted, nullptr);
    AnnounceModified(wasModified);
    return Span{edit.position, static_cast<int>(edit.inserted.size())};
}

void TextDocument::SetModified(bool modified) {
    const bool wasModified = IsModified();
    if (!modified) {
        m_clean = m_done;
    } else if (!wasModified) {
        m_clean = kNoState;
    }
    AnnounceModified(wasModified);
}

void TextDocument::AddObserver(Observer* observer) {
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void TextDocument::RemoveObserver(Observer* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer),
                      m_observers.end());
}

void TextDocument::Announce(int position, int removed, int inserted, bool whole,
                            const Observer* source) {
    // An observer may go away while being told (a window closed): a copy is walked.
    const std::vector<Observer*> observers = m_observers;
    for (Observer* observer : observers)
        if (observer != source &&
            std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            observer->TextReplaced(position, removed, inserted, whole);
}

void TextDocument::AnnounceModified(bool was) {
    const bool now = IsModified();
    if (now == was) return;
    const std::vector<Observer*> observers = m_observers;
    for (Observer* observer : observers) observer->ModifiedChanged(now);
}
