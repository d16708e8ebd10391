// The file encodings of a document: every byte string comes back unchanged.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/TextEncoding.h"

TEST(TextEncoding, AnyBytesComeBackUnchangedInEveryEncoding) {
    std::mt19937 random(20261220);
    // Bytes drawn mostly from the ones that matter: line ends, NUL, UTF-8 lead and
    // continuation bytes, code page 932 lead bytes, the escape range's UTF-8 form.
    const std::string pieces[] = {"\r",
                                  "\n",
                                  "\r\n",
                                  std::string(1, '\0'),
                                  "\xC3",
                                  "\xA9",
                                  "\xE3\x81\x82",
                                  "\xF0\x9F\x98\x80",
                                  "\xED\xA0\x80",
                                  "\x82",
                                  "\xEF\x9C\x80",
                                  "\xFF",
                                  "a",
                                  "\xEF\xBB\xBF"};
    for (int trial = 0; trial < 2000; ++trial) {
        std::string bytes;
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) bytes += pieces[random() % std::size(pieces)];
        for (TextEncoding encoding : {TextEncoding::Cp932, TextEncoding::Utf8}) {
            SCOPED_TRACE(testing::Message()
                         << "trial " << trial << ", encoding " << static_cast<int>(encoding));
            cp932::LineEnd style;
            const std::u16string text = DecodeText(bytes, encoding, &style);
            ASSERT_EQ(EncodeText(text, encoding, style), bytes);
        }
        const std::string marked = "\xEF\xBB\xBF" + bytes;
        cp932::LineEnd style;
        const std::u16string text = DecodeText(marked, TextEncoding::Utf8Bom, &style);
        ASSERT_EQ(EncodeText(text, TextEncoding::Utf8Bom, style), marked) << trial;
    }
}

TEST(TextEncoding, DetectionPrefersCodePage932UnlessTheBytesAreClearlyUtf8) {
    const struct Case {
        const char* name;
        std::string bytes;
        TextEncoding expected;
    } cases[] = {
        {"empty", "", TextEncoding::Cp932},
        {"ASCII", "abc\r\n", TextEncoding::Cp932},
        {"code page 932 kana", "\x82\xa0\x82\xa2", TextEncoding::Cp932},
        {"UTF-8 kana", "\xE3\x81\x82", TextEncoding::Utf8},
        {"byte order mark alone", "\xEF\xBB\xBF", TextEncoding::Utf8Bom},
        {"UTF-8 with one bad byte", "\xE3\x81\x82\xFF", TextEncoding::Cp932},
        {"two-byte UTF-8 that is no code page 932", "\xC3\xA9\x80", TextEncoding::Cp932},
        {"two-byte UTF-8 not code page 932 text", "\xD0\x96\xD0\x96", TextEncoding::Utf8},
        {"surrogate in UTF-8 form", "\xED\xA0\x80", TextEncoding::Cp932},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetectEncoding(c.bytes), c.expected);
    }
}
