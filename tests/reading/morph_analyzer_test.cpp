#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Cp932.h"
#include "reading/MorphAnalyzer.h"

namespace {

std::string Sjis(const char* utf8) {
    return cp932::FromUtf8ToCp932(utf8);
}

TEST(HalfWidthReadingTest, KatakanaAndHiraganaBecomeHalfWidth) {
    struct Case {
        const char* full;
        const char* half;  // UTF-8 of the expected half-width text; empty: no reading
    } cases[] = {
        {"トウキョウ", "ﾄｳｷｮｳ"},       // small kana
        {"コーヒー", "ｺｰﾋｰ"},          // long vowel
        {"ヴァイオリン", "ｳﾞｧｲｵﾘﾝ"},   // ヴ as two bytes
        {"ガギグゲゴ", "ｶﾞｷﾞｸﾞｹﾞｺﾞ"},  // voiced
        {"パピプペポ", "ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"},  // semi-voiced
        {"ヂヅッ", "ﾁﾞﾂﾞｯ"},
        {"ヲン", "ｦﾝ"},
        {"ヰヱヮヵヶ", "ｲｴﾜｶｹ"},  // no half-width form: the nearest one
        {"きょう", "ｷｮｳ"},        // hiragana
        {"", ""},
        {"東京", ""},  // not a reading
        {"ABC", ""},
        {"トウ・キョウ", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HalfWidthReading(c.full), Sjis(c.half)) << c.full;
    }
}

TEST(HalfWidthReadingTest, EveryKatakanaIsOneOrTwoHalfWidthBytes) {
    for (char16_t c = 0x30A1; c <= 0x30F6; ++c) {
        const std::string half = HalfWidthReading(cp932::ToUtf8(std::u16string(1, c)));
        ASSERT_GE(half.size(), 1u) << static_cast<int>(c);
        ASSERT_LE(half.size(), 2u) << static_cast<int>(c);
        for (unsigned char b : half) EXPECT_TRUE(b >= 0xA6 && b <= 0xDF) << static_cast<int>(c);
    }
}

class MorphAnalyzerTest : public ::testing::Test {
protected:
    static MorphAnalyzer& Analyzer() {
        static MorphAnalyzer analyzer;
        return analyzer;
    }
};

TEST_F(MorphAnalyzerTest, KnownWordsGiveHalfWidthReadings) {
    ASSERT_TRUE(Analyzer().Available()) << Analyzer().Error();
    struct Case {
        const char* text;
        std::vector<std::pair<const char*, const char*>> tokens;  // surface, reading
    } cases[] = {
        {"東京都の図書館", {{"東京", "ﾄｳｷｮｳ"}, {"都", "ﾄ"}, {"の", "ﾉ"}, {"図書館", "ﾄｼｮｶﾝ"}}},
        {"珈琲を飲む", {{"珈琲", "ｺｰﾋｰ"}, {"を", "ｦ"}, {"飲む", "ﾉﾑ"}}},
        {"日本語", {{"日本語", "ﾆﾎﾝｺﾞ"}}},
        {"新聞", {{"新聞", "ｼﾝﾌﾞﾝ"}}},
    };
    for (const Case& c : cases) {
        const std::string text = Sjis(c.text);
        const std::vector<MorphToken> tokens = Analyzer().Tokenize(text);
        ASSERT_EQ(tokens.size(), c.tokens.size()) << c.text;
        for (size_t i = 0; i < tokens.size(); ++i) {
            EXPECT_EQ(text.substr(tokens[i].start, tokens[i].length), Sjis(c.tokens[i].first))
                << c.text;
            EXPECT_EQ(tokens[i].reading, Sjis(c.tokens[i].second)) << c.text;
        }
    }
}

TEST_F(MorphAnalyzerTest, OffsetsAreCodePage932BytesAcrossLinesAndOddBytes) {
    ASSERT_TRUE(Analyzer().Available()) << Analyzer().Error();
    // Half-width katakana, a line end, a lone lead byte and a NUL keep their byte places.
    const std::string text = Sjis("ｱ 漢字\r\n") + std::string("\x88\0", 2) + Sjis("本");
    const std::vector<MorphToken> tokens = Analyzer().Tokenize(text);
    std::vector<std::string> surfaces;
    for (const MorphToken& t : tokens) {
        ASSERT_LE(t.start + t.length, text.size());
        surfaces.push_back(text.substr(t.start, t.length));
    }
    EXPECT_NE(std::find(surfaces.begin(), surfaces.end(), Sjis("漢字")), surfaces.end());
    EXPECT_EQ(surfaces.back(), Sjis("本"));
    EXPECT_EQ(tokens.back().start, text.size() - 2);
    EXPECT_EQ(tokens.back().reading, Sjis("ﾎﾝ"));
}

TEST_F(MorphAnalyzerTest, WordsWithoutReadingGiveNone) {
    ASSERT_TRUE(Analyzer().Available()) << Analyzer().Error();
    // Unknown Latin words and symbols have no katakana reading in the dictionary.
    for (const char* text : {"「", "xyz", "＃"}) {
        const std::vector<MorphToken> tokens = Analyzer().Tokenize(Sjis(text));
        ASSERT_FALSE(tokens.empty()) << text;
        for (const MorphToken& t : tokens) EXPECT_EQ(t.reading, "") << text;
    }
}

TEST(MorphAnalyzerFailureTest, MissingLibraryOrDictionaryIsToldAndGivesNothing) {
    struct Case {
        MorphAnalyzer::Options options;
        const char* errorPart;
    } cases[] = {
        {{"libmecab-not-here.so.9", ""}, "ライブラリ"},
        {{"libmecab.so.2", "-d /nonexistent/mecab-dic"}, "辞書"},
        // A library without MeCab's functions.
        {{"libm.so.6", ""}, "関数"},
    };
    for (const Case& c : cases) {
        MorphAnalyzer analyzer(c.options);
        EXPECT_FALSE(analyzer.Available()) << c.options.library;
        EXPECT_NE(analyzer.Error().find(c.errorPart), std::string::npos) << analyzer.Error();
        EXPECT_TRUE(analyzer.Tokenize(Sjis("東京")).empty());
        EXPECT_NE(AnalyzerUnavailableMessage(analyzer).find(analyzer.Error()), std::string::npos);
    }
}

}  // namespace
