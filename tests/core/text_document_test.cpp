#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/TextDocument.h"

namespace {

std::string Sjis(const char* utf8) {
    return cp932::FromUtf8ToCp932(utf8);
}

// A window's copy of the text, kept only from what the document announces.
class Mirror : public TextDocument::Observer {
public:
    explicit Mirror(TextDocument& doc) : m_doc(doc), text(doc.Text()) { doc.AddObserver(this); }
    ~Mirror() override { m_doc.RemoveObserver(this); }
    void TextReplaced(int position, int removed, int inserted, bool whole) override {
        if (whole) {
            EXPECT_EQ(position, 0);
            EXPECT_EQ(removed, static_cast<int>(text.size()));
        }
        text.replace(position, removed, m_doc.Text().substr(position, inserted));
    }
    void ModifiedChanged(bool now) override { modified.push_back(now); }

    TextDocument& m_doc;
    std::u16string text;
    std::vector<bool> modified;
};

TEST(TextDocument, LoadKeepsEveryByteAndStartsUnmodified) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        cp932::LineEnd lineEnd;
    };
    const Case cases[] = {
        {"code page 932, CR LF", Sjis("一\r\n二\r\n"), TextEncoding::Cp932, cp932::LineEnd::CrLf},
        {"bare LF", "a\nb\n", TextEncoding::Cp932, cp932::LineEnd::Lf},
        {"invalid bytes", std::string("\x80\xA0\xFD\xFF\x81", 5), TextEncoding::Cp932,
         cp932::LineEnd::CrLf},
        {"UTF-8", "\xE6\x97\xA5\xF0\x9F\x98\x80\r\n", TextEncoding::Utf8, cp932::LineEnd::CrLf},
        {"UTF-8 with a mark",
         "\xEF\xBB\xBF"
         "a",
         TextEncoding::Utf8Bom, cp932::LineEnd::CrLf},
        {"empty", "", TextEncoding::Cp932, cp932::LineEnd::CrLf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextDocument doc;
        doc.Replace(0, 0, u"earlier");
        Mirror mirror(doc);
        doc.Load(c.bytes);
        EXPECT_EQ(doc.GetBytes(), c.bytes);
        EXPECT_EQ(doc.GetEncoding(), c.encoding);
        EXPECT_EQ(doc.GetLineEnd(), c.lineEnd);
        EXPECT_EQ(mirror.text, doc.Text());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_EQ(mirror.modified, std::vector<bool>{false});
    }
}

TEST(TextDocument, ByteOffsetsCountCodePage932WhateverTheEncoding) {
    TextDocument doc;
    doc.Load(
        "\xEF\xBB\xBF"
        "a\xE6\x97\xA5\xF0\x9F\x98\x80\xED\x95\x9C\r\nz");  // a日😀한 z
    // a: 1, 日: 2, the pair: one "?", 한: one "?", CR LF: 2.
    const int bytes[] = {0, 1, 3, 4, 4, 5, 7, 8};
    for (int position = 0; position <= doc.Length(); ++position)
        EXPECT_EQ(doc.ByteOffsetOf(position), bytes[position]) << position;
    EXPECT_EQ(doc.GetByteLength(), 8);
    EXPECT_EQ(doc.PositionOf(2), 1);  // inside 日
    EXPECT_EQ(doc.PositionOf(6), 5);  // inside the line end
    EXPECT_EQ(doc.PositionOf(100), doc.Length());
    doc.SetLineEnd(cp932::LineEnd::Lf);
    EXPECT_EQ(doc.GetByteLength(), 7);
}

TEST(TextDocument, TypingIsOneUndoStepOtherEditsEachTheirOwn) {
    TextDocument doc;
    doc.Load("xy");
    for (char16_t c : std::u16string(u"abc"))
        doc.Replace(1 + doc.Length() - 2, 0, {&c, 1}, TextDocument::Step::Typing);
    EXPECT_EQ(doc.Text(), u"xabcy");
    doc.Replace(4, 0, u"P");  // a paste
    doc.Replace(5, 0, u"q", TextDocument::Step::Typing);
    doc.Replace(5, 0, u"\n", TextDocument::Step::Typing);  // a line end starts a step
    EXPECT_EQ(doc.Text(), u"xabcP\nqy");
    doc.Undo();
    EXPECT_EQ(doc.Text(), u"xabcPqy");
    doc.Undo();
    EXPECT_EQ(doc.Text(), u"xabcPy");
    doc.Undo();
    EXPECT_EQ(doc.Text(), u"xabcy");
    // Backspaces and deletes next to each other are one step each.
    doc.Replace(3, 1, u"", TextDocument::Step::Typing);
    doc.Replace(2, 1, u"", TextDocument::Step::Typing);
    EXPECT_EQ(doc.Text(), u"xay");
    const auto span = doc.Undo();
    EXPECT_EQ(doc.Text(), u"xabcy");
    ASSERT_TRUE(span);
    EXPECT_EQ(span->position, 2);
    EXPECT_EQ(span->length, 2);
    doc.Undo();
    EXPECT_EQ(doc.Text(), u"xy");
    EXPECT_FALSE(doc.CanUndo());
    doc.Redo();
    EXPECT_EQ(doc.Text(), u"xabcy");
    // A new edit cuts what could be redone.
    doc.Replace(0, 0, u"!");
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_EQ(doc.Text(), u"!xabcy");
}

TEST(TextDocument, ModifiedFollowsTheUndoHistory) {
    TextDocument doc;
    Mirror mirror(doc);
    doc.Load("ab");
    mirror.modified.clear();
    doc.Replace(2, 0, u"c", TextDocument::Step::Typing);
    EXPECT_TRUE(doc.IsModified());
    doc.SetModified(false);                               // saved
    doc.Replace(3, 0, u"d", TextDocument::Step::Typing);  // not joined to the saved step
    doc.Undo();
    EXPECT_FALSE(doc.IsModified());
    doc.Undo();
    EXPECT_TRUE(doc.IsModified());
    doc.Redo();
    EXPECT_FALSE(doc.IsModified());
    // An edit after undoing past the saved state puts it out of reach.
    doc.Undo();
    doc.Replace(0, 0, u"z");
    doc.Undo();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.Text(), u"ab");
    EXPECT_EQ(mirror.modified, (std::vector<bool>{true, false, true, false, true, false, true}));
    doc.SetModified(true);
    doc.SetModified(false);
    EXPECT_FALSE(doc.IsModified());
}

TEST(TextDocument, AnotherEncodingKeepsTheTextAndWritesWhatItHasNoFormForAsQuestionMarks) {
    TextDocument doc;
    doc.Load(
        "\xEF\xBB\xBF"
        "a\xF0\x9F\x98\x80"
        "b\xED\x95\x9C\n\xE6\x97\xA5");  // a😀b한\n日
    Mirror mirror(doc);
    doc.SetEncoding(TextEncoding::Cp932);
    EXPECT_EQ(doc.Text(), u"a😀b한\n日");
    EXPECT_EQ(mirror.text, doc.Text());
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetBytes(), "a?b?\n" + Sjis("日"));
    doc.SetEncoding(TextEncoding::Utf8);
    EXPECT_EQ(doc.GetBytes(),
              "a\xF0\x9F\x98\x80"
              "b\xED\x95\x9C\n\xE6\x97\xA5");
}

TEST(TextDocument, FindUnwritableCountsCharactersAndNamesTheFirstLine) {
    const struct Case {
        const char* what;
        std::u16string text;
        TextEncoding encoding;
        int count;
        int firstLine;
    } cases[] = {
        {"every character has a form", u"日本\n語〜", TextEncoding::Cp932, 0, 0},
        {"two accented letters", u"éà", TextEncoding::Cp932, 2, 1},
        {"a surrogate pair is one character", u"😀😀", TextEncoding::Cp932, 2, 1},
        {"the first on the third line", u"a\n\nb한\n😀", TextEncoding::Cp932, 2, 3},
        {"escaped bytes are written as they were", u"\uF780\uF7FF", TextEncoding::Cp932, 0, 0},
        {"UTF-8 writes every character", u"é😀\n한", TextEncoding::Utf8, 0, 0},
        {"a lone surrogate in UTF-8", u"a\nb\xD800", TextEncoding::Utf8Bom, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextDocument doc;
        doc.SetEncoding(c.encoding);
        doc.Replace(0, 0, c.text);
        EXPECT_EQ(doc.Text(), c.text);  // the text keeps every character
        const TextDocument::Unwritable found = doc.FindUnwritable();
        EXPECT_EQ(found.count, c.count);
        EXPECT_EQ(found.firstLine, c.firstLine);
        const std::string bytes = doc.GetBytes();
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '?'), c.count);
    }
}

// Random edits, undos and redos, with one observer that made some of them itself: the
// text against a plain model, both observers' copies, and the byte index.
TEST(TextDocument, ObserversAndIndexFollowRandomEdits) {
    TextDocument doc;
    doc.Load(Sjis("始まり\r\n二行目\r\n") + std::string("\x80\xFF", 2));
    Mirror typist(doc);
    Mirror other(doc);
    std::vector<std::u16string> states{doc.Text()};
    size_t at = 0;
    std::mt19937 random(1234);
    const std::u16string pieces[] = {u"a", u"漢字", u"\n", u"x\ny\nz", u"ｶﾅ", u"😀", u""};
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        const int kind = static_cast<int>(random() % 6);
        if (kind == 0 && doc.CanUndo()) {
            doc.Undo();
            --at;
        } else if (kind == 1 && doc.CanRedo()) {
            doc.Redo();
            ++at;
        } else {
            const int length = doc.Length();
            const int position = static_cast<int>(random() % (length + 1));
            const int removed = static_cast<int>(random() % 4);
            const std::u16string& text = pieces[random() % 7];
            if (removed == 0 && text.empty()) continue;
            const std::u16string before = doc.Text();
            // The typist shows its own edits already: it is not told of them.
            std::u16string expected = before;
            expected.replace(position, std::min(removed, length - position), text);
            typist.text = expected;
            doc.Replace(position, removed, text, TextDocument::Step::Own, &typist);
            states.resize(at + 1);
            states.push_back(expected);
            ++at;
        }
        ASSERT_EQ(doc.Text(), states[at]);
        ASSERT_EQ(typist.text, doc.Text());
        ASSERT_EQ(other.text, doc.Text());
        const std::string bytes = doc.GetBytes();
        ASSERT_EQ(doc.GetByteLength(), static_cast<int>(bytes.size()));
        const int position = static_cast<int>(random() % (doc.Length() + 1));
        const int offset = doc.ByteOffsetOf(position);
        ASSERT_EQ(offset, doc.ByteLengthOf(std::u16string_view(doc.Text()).substr(0, position)));
        const bool lowSurrogate = position < doc.Length() && doc.Text()[position] >= 0xDC00 &&
                                  doc.Text()[position] <= 0xDFFF;
        if (!lowSurrogate) {
            ASSERT_EQ(doc.PositionOf(offset), position);
        }
    }
}

}  // namespace
