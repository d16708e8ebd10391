#pragma once
// The text of a document, whatever windows show it: its characters (lines separated by
// '\n'), the encoding and line-end style of its file, an index from character positions
// to byte offsets, the one undo history and the modified flag. Every change is announced
// to the observers (the windows), which show it.
//
// Byte counts and offsets are those of code page 932 whatever the encoding (the text is
// spoken in it): a character without a form counts as the one byte of its "?", and so
// does a surrogate pair.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Cp932.h"
#include "core/TextEncoding.h"

class TextDocument {
public:
    class Observer {
    public:
        virtual ~Observer() = default;
        // The characters from position to position + removed were replaced by inserted
        // new ones, now in Text(). whole: the text was loaded anew (position 0, all of it).
        virtual void TextReplaced(int position, int removed, int inserted, bool whole) = 0;
        virtual void ModifiedChanged(bool modified) { (void)modified; }
    };

    // How an edit enters the undo history: a step of its own, or (typing) joined to the
    // step before it when that was typing next to it.
    enum class Step { Own, Typing };

    // Where an undo or redo left its text: from position, length characters.
    struct Span {
        int position;
        int length;
    };

    TextDocument();
    TextDocument(const TextDocument&) = delete;
    TextDocument& operator=(const TextDocument&) = delete;

    // Takes any bytes as the whole text: detects the encoding (DetectEncoding) and the
    // line-end style, empties the undo history and clears the modified flag.
    void Load(std::string_view bytes);
    // The text as its file holds it.
    std::string GetBytes() const;

    const std::u16string& Text() const { return m_text; }
    int Length() const { return static_cast<int>(m_text.size()); }
    int GetByteLength() const { return m_byteCount; }

    TextEncoding GetEncoding() const { return m_encoding; }
    // The encoding the text is written in; the text itself stays as it is.
    void SetEncoding(TextEncoding encoding) { m_encoding = encoding; }
    cp932::LineEnd GetLineEnd() const { return m_lineEnd; }
    void SetLineEnd(cp932::LineEnd style);
    // Whether c may stay in the text: any character but NUL, whatever the encoding. A
    // character the encoding has no form for stays on screen; saving asks about it.
    bool Keeps(char16_t c) const { return c != 0; }

    // The characters GetBytes() writes as "?" because the encoding has no form for them
    // (a surrogate pair is one character), and the line (from 1) of the first of them.
    struct Unwritable {
        int count = 0;
        int firstLine = 0;
    };
    Unwritable FindUnwritable() const;

    int ByteOffsetOf(int position) const;  // position clamped to the text
    // The character at byteOffset, or the one it is inside of; Length() past the end.
    int PositionOf(int byteOffset) const;
    // Bytes of count characters from position in the text, and of any text.
    int BytesOf(int position, int count) const;
    int ByteLengthOf(std::u16string_view text) const;

    // Replaces removed characters at position with text (clamped to the text) and tells
    // every observer but source. Cuts the redo history.
    void Replace(int position, int removed, std::u16string_view text, Step step = Step::Own,
                 const Observer* source = nullptr);
    // Replaces every character the text may not keep with "?" in one undo step; returns
    // how many.
    int MakeEncodable();

    bool CanUndo() const { return m_done > 0; }
    bool CanRedo() const { return m_done < m_history.size(); }
    std::optional<Span> Undo();
    std::optional<Span> Redo();

    // Modified: the text differs from the state last marked unmodified, as the undo
    // history tells it.
    bool IsModified() const { return m_clean != m_done; }
    void SetModified(bool modified);

    void AddObserver(Observer* observer);
    void RemoveObserver(Observer* observer);

private:
    struct Edit {
        int position;
        std::u16string removed;
        std::u16string inserted;
        bool typing;
    };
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
    static constexpr size_t kNoState = static_cast<size_t>(-1);

    // Makes the change in the text and the index, and tells the observers but source.
    void Apply(int position, int removed, std::u16string_view text, const Observer* source);
    bool Merge(const Edit& edit);
    void Announce(int position, int removed, int inserted, bool whole, const Observer* source);
    void AnnounceModified(bool was);
    void RebuildIndex();
    void UpdateIndex(int position, int gone, int inserted);
    void AppendIndexPieces(std::vector<IndexPiece>& pieces, int from, int count) const;
    int PieceBytes(const IndexPiece& piece) const;
    int NewlineBytes() const { return m_lineEnd == cp932::LineEnd::CrLf ? 2 : 1; }
    IndexPoint PieceAtPosition(int position) const;
    IndexPoint PieceAtByte(int byteOffset) const;
    int CountBytes(std::u16string_view text, size_t from, size_t count) const;

    std::u16string m_text;
    std::vector<IndexPiece> m_index;  // m_text in order
    int m_byteCount = 0;
    cp932::LineEnd m_lineEnd = cp932::LineEnd::CrLf;
    TextEncoding m_encoding = TextEncoding::Cp932;
    std::vector<Edit> m_history;
    size_t m_done = 0;   // edits of m_history in the text; the rest can be redone
    size_t m_clean = 0;  // m_done when last unmodified; kNoState when out of reach
    std::vector<Observer*> m_observers;
};
