#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

// Each Debian dictionary is known by its layout and read from its own fields: the same
// words read alike, though UniDic splits 図書館 in two, and the pronunciation differs
// from the spelling where the dictionary says so.
TEST(MorphAnalyzerDictionaryTest, EachDebianDictionaryReadsItsOwnFields) {
    struct Case {
        const char* folder;
        MecabDictionaryKind kind;
        std::vector<const char*> surfaces;
    } cases[] = {
        {"/var/lib/mecab/dic/ipadic-utf8",
         MecabDictionaryKind::kIpadic,
         {"東京", "都", "の", "図書館", "で", "こんにちは"}},
        {"/var/lib/mecab/dic/naist-jdic",
         MecabDictionaryKind::kNaistJdic,
         {"東京", "都", "の", "図書館", "で", "こんにちは"}},
        {"/var/lib/mecab/dic/unidic",
         MecabDictionaryKind::kUnidic,
         {"東京", "都", "の", "図書", "館", "で", "こんにちは"}},
    };
    int tried = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        if (!std::filesystem::exists(std::string(c.folder) + "/sys.dic")) continue;
        ++tried;
        const MorphAnalyzer analyzer({"libmecab.so.2", c.folder});
        ASSERT_TRUE(analyzer.Available()) << analyzer.Error();
        EXPECT_EQ(analyzer.DictionaryKind(), c.kind);
        EXPECT_EQ(analyzer.DictionaryFolder(), c.folder);
        EXPECT_NE(DescribeMecabDictionary(analyzer).find(MecabDictionaryName(c.kind)),
                  std::string::npos);
        const std::string text = Sjis("東京都の図書館でこんにちは");
        const std::vector<MorphToken> tokens = analyzer.Tokenize(text);
        std::vector<std::string> surfaces;
        std::string reading, pronunciation;
        for (const MorphToken& t : tokens) {
            surfaces.push_back(text.substr(t.start, t.length));
            EXPECT_FALSE(t.reading.empty()) << surfaces.back();
            reading += t.reading;
            pronunciation += t.pronunciation;
        }
        std::vector<std::string> expected;
        for (const char* s : c.surfaces) expected.push_back(Sjis(s));
        EXPECT_EQ(surfaces, expected);
        EXPECT_EQ(reading, Sjis("ﾄｳｷｮｳﾄﾉﾄｼｮｶﾝﾃﾞｺﾝﾆﾁﾊ"));
        EXPECT_EQ(pronunciation, Sjis("ﾄｰｷｮｰﾄﾉﾄｼｮｶﾝﾃﾞｺﾝﾆﾁﾜ"));
        ASSERT_FALSE(tokens.empty());
        EXPECT_TRUE(tokens[2].particle);  // の
    }
    if (tried == 0) GTEST_SKIP() << "no Debian MeCab dictionary is installed";
    if (tried < 3) GTEST_SKIP() << "tried only " << tried << " of the three dictionaries";
}

// With none named, the first installed one of the stated order reads; the environment
// names one as the option does.
TEST(MorphAnalyzerDictionaryTest, TheBestInstalledOrTheNamedOneReads) {
    const char* const saved = std::getenv(kMecabDictionaryVariable);
    const std::string keep = saved != nullptr ? saved : "";
    ::unsetenv(kMecabDictionaryVariable);
    std::string best;
    for (const char* folder : kInstalledMecabDictionaries)
        if (best.empty() && std::filesystem::exists(std::string(folder) + "/sys.dic"))
            best = folder;
    {
        const MorphAnalyzer analyzer;
        if (best.empty()) {
            EXPECT_FALSE(analyzer.Available());
            EXPECT_NE(analyzer.Error().find("mecab-ipadic-utf8"), std::string::npos);
        } else {
            EXPECT_EQ(analyzer.DictionaryFolder(), best) << analyzer.Error();
        }
    }
    ::setenv(kMecabDictionaryVariable, "/nonexistent/mecab-dic", 1);
    {
        const MorphAnalyzer analyzer;
        EXPECT_FALSE(analyzer.Available());
        EXPECT_NE(analyzer.Error().find("/nonexistent/mecab-dic"), std::string::npos);
        EXPECT_NE(DescribeMecabDictionary(analyzer).find("なし"), std::string::npos);
    }
    if (!best.empty()) {
        // The one named by the caller wins over the environment.
        const MorphAnalyzer analyzer({"libmecab.so.2", best});
        EXPECT_TRUE(analyzer.Available()) << analyzer.Error();
    }
    if (saved != nullptr)
        ::setenv(kMecabDictionaryVariable, keep.c_str(), 1);
    else
        ::unsetenv(kMecabDictionaryVariable);
}

// Dictionaries of another layout or encoding are refused with the reason.
TEST(MorphAnalyzerDictionaryTest, OtherDictionariesAreRefused) {
    struct Case {
        const char* folder;
        const char* errorPart;
    } cases[] = {
        {"/var/lib/mecab/dic/juman-utf8", "IPA 辞書、NAIST-jdic、UniDic のどれでもありません"},
        {"/var/lib/mecab/dic/ipadic", "UTF-8 ではありません"},  // EUC-JP
        {"/var/lib/mecab/dic/naist-jdic-eucjp", "UTF-8 ではありません"},
    };
    int tried = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        if (!std::filesystem::exists(std::string(c.folder) + "/sys.dic")) continue;
        ++tried;
        const MorphAnalyzer analyzer({"libmecab.so.2", c.folder});
        EXPECT_FALSE(analyzer.Available());
        EXPECT_NE(analyzer.Error().find(c.errorPart), std::string::npos) << analyzer.Error();
        EXPECT_NE(analyzer.Error().find(c.folder), std::string::npos) << analyzer.Error();
        EXPECT_TRUE(analyzer.Tokenize(Sjis("東京")).empty());
    }
    if (tried == 0) GTEST_SKIP() << "none of JUMAN's or the EUC-JP dictionaries is installed";
}

TEST(MorphAnalyzerFailureTest, MissingLibraryOrDictionaryIsToldAndGivesNothing) {
    struct Case {
        MorphAnalyzer::Options options;
        const char* errorPart;
    } cases[] = {
        {{"libmecab-not-here.so.9", ""}, "ライブラリ"},
        {{"libmecab.so.2", "/nonexistent/mecab-dic"}, "辞書"},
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
