#include "core/Cp932.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using cp932::Decode;
using cp932::Encode;
using cp932::LineEnd;

namespace {

std::string RoundTrip(const std::string& bytes) {
    LineEnd style;
    const std::u16string text = Decode(bytes, &style);
    return Encode(text, style);
}

std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

}  // namespace

TEST(Cp932Codec, EverySingleByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string bytes(1, static_cast<char>(b));
        EXPECT_EQ(RoundTrip(bytes), bytes);
    }
}

TEST(Cp932Codec, EveryLeadTrailPairRoundTrips) {
    for (int lead = 0x80; lead < 256; ++lead) {
        for (int trail = 0; trail < 256; ++trail) {
            const std::string bytes = Bytes({lead, trail});
            ASSERT_EQ(RoundTrip(bytes), bytes) << std::hex << lead << " " << trail;
        }
    }
}

TEST(Cp932Codec, RandomByteStringsRoundTrip) {
    std::mt19937 rng(932);
    std::uniform_int_distribution<int> length(0, 64), byte(0, 255), weighted(0, 9);
    for (int run = 0; run < 20000; ++run) {
        std::string bytes;
        const int n = length(rng);
        for (int i = 0; i < n; ++i) {
            // Line-end bytes and lead bytes often, so that their mixtures are covered.
            const int w = weighted(rng);
            bytes.push_back(static_cast<char>(w == 0   ? 0x0D
                                              : w == 1 ? 0x0A
                                              : w == 2 ? 0x82
                                                       : byte(rng)));
        }
        ASSERT_EQ(RoundTrip(bytes), bytes) << run;
    }
}

TEST(Cp932Codec, CanonicalCodesDecodeToTheirCharacters) {
    struct Case {
        std::string bytes;
        char16_t expected;
    };
    const Case cases[] = {
        {Bytes({0x81, 0x5F}), 0xFF3C},  // ＼
        {Bytes({0x81, 0x60}), 0xFF5E},  // ～
        {Bytes({0x82, 0xA0}), 0x3042},  // あ
        {Bytes({0xB6}), 0xFF76},        // ｶ
        {Bytes({0x5C}), 0x005C},       {Bytes({0x7E}), 0x007E},
        {Bytes({0x8A, 0xBF}), 0x6F22},  // 漢
        {Bytes({0x87, 0x54}), 0x2160},  // Ⅰ
        {Bytes({0xFA, 0x40}), 0x2170},  // ⅰ
        {Bytes({0xF0, 0x40}), 0xE000},  // first user-defined character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(static_cast<uint8_t>(c.bytes[0])));
        EXPECT_EQ(Decode(c.bytes), std::u16string(1, c.expected));
    }
}

TEST(Cp932Codec, BytesThatAreNoCharacterBecomeEscapes) {
    struct Case {
        std::string bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {Bytes({0x00}), u"\uF700"},        {Bytes({0x80}), u"\uF780"},
        {Bytes({0xA0}), u"\uF7A0"},        {Bytes({0xFD, 0xFE, 0xFF}), u"\uF7FD\uF7FE\uF7FF"},
        {Bytes({0x82}), u"\uF782"},         // lone lead byte at the end
        {Bytes({0x82, 0x20}), u"\uF782 "},  // lead byte before a byte that is no trail
        {Bytes({0xFA, 0x4A}), u"\uF7FAJ"},  // second code of a character with two codes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(static_cast<uint8_t>(c.bytes[0])));
        EXPECT_EQ(Decode(c.bytes), c.expected);
    }
}

TEST(Cp932Codec, LineEndStyleFollowsTheText) {
    struct Case {
        const char* name;
        std::string bytes;
        LineEnd style;
        std::u16string text;
    };
    const Case cases[] = {
        {"crlf", "a\r\nb\r\n", LineEnd::CrLf, u"a\nb\n"},
        {"bare lf", "a\nb\n", LineEnd::Lf, u"a\nb\n"},
        {"no line end", "ab", LineEnd::CrLf, u"ab"},
        {"lone cr in crlf text", "a\rb\r\n", LineEnd::CrLf, u"a\uF70Db\n"},
        {"lone lf in crlf text", "a\nb\r\n", LineEnd::CrLf, u"a\uF70Ab\n"},
        {"cr in lf text", "a\rb\n", LineEnd::Lf, u"a\uF70Db\n"},
        {"lone cr only", "a\r", LineEnd::CrLf, u"a\uF70D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineEnd style;
        EXPECT_EQ(Decode(c.bytes, &style), c.text);
        EXPECT_EQ(style, c.style);
        EXPECT_EQ(Encode(c.text, style), c.bytes);
    }
}

TEST(Cp932Codec, NewTextUsesCrLfAndCharactersWithoutAFormBecomeQuestionMarks) {
    EXPECT_EQ(Encode(u"あ\nb"), "\x82\xA0\r\nb");
    EXPECT_EQ(Encode(u"a\u00E9b"), "a?b");      // é has no form
    EXPECT_EQ(Encode(u"x\U0001F600y"), "x?y");  // one "?" for a character outside the BMP
    EXPECT_FALSE(cp932::HasForm(U'\u00E9'));
    EXPECT_TRUE(cp932::HasForm(U'あ'));
    EXPECT_TRUE(cp932::HasForm(0xF781));  // escapes stand for their byte
}

TEST(Cp932Codec, Utf8Helpers) {
    EXPECT_EQ(cp932::FromUtf8ToCp932("漢字ｶﾅ"), "\x8A\xBF\x8E\x9A\xB6\xC5");
    EXPECT_EQ(cp932::FromCp932ToUtf8("\x8A\xBF\x8E\x9A\r\n\xB6"), "漢字\r\nｶ");
    EXPECT_EQ(cp932::ToUtf8(cp932::FromUtf8("aé漢😀")), "aé漢😀");
    EXPECT_EQ(cp932::FromUtf8("\xFF"), u"\uFFFD");
    EXPECT_EQ(cp932::FromUtf8("\xE6\xBC"), u"\uFFFD\uFFFD");  // cut multi-byte sequence
}

// Text from other Linux programs writes these characters as JIS X 0208 maps them; each
// encodes to the code page 932 character with the same glyph, and decoding stays as it
// was, so a file read and written without edits keeps its bytes.
TEST(Cp932Codec, JisVariantsEncodeToTheCharacterWithTheSameGlyph) {
    struct Case {
        char16_t jis;
        const char* bytes;
        char16_t decoded;  // what the bytes decode to
    };
    const Case cases[] = {
        {u'\u301C', "\x81\x60", u'\uFF5E'},  // 〜 WAVE DASH
        {u'\u2016', "\x81\x61", u'\u2225'},  // ‖ DOUBLE VERTICAL LINE
        {u'\u2212', "\x81\x7C", u'\uFF0D'},  // − MINUS SIGN
        {u'\u00A2', "\x81\x91", u'\uFFE0'},  // ¢
        {u'\u00A3', "\x81\x92", u'\uFFE1'},  // £
        {u'\u00AC', "\x81\xCA", u'\uFFE2'},  // ¬
        {u'\u2014', "\x81\x5C", u'\u2015'},  // — EM DASH
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.jis));
        EXPECT_TRUE(cp932::HasForm(c.jis));
        EXPECT_EQ(Encode(std::u16string(1, c.jis)), c.bytes);
        EXPECT_EQ(Decode(c.bytes), std::u16string(1, c.decoded));
        EXPECT_EQ(Encode(std::u16string(1, c.decoded)), c.bytes);
        EXPECT_EQ(RoundTrip(c.bytes), c.bytes);
    }
    // 「〜」 as a Linux program writes it.
    EXPECT_EQ(Encode(u"\u300C\u301C\u300D"), "\x81\x75\x81\x60\x81\x76");
}
