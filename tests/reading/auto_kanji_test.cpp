// 「漢字を自動で読む」 and 「発音どおりに読む」: the readings placed in a text before it is
// spoken, and the reading the conversion makes with them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ReadingFixture.h"
#include "core/Cp932.h"
#include "reading/AozoraNotation.h"
#include "reading/AutoKanji.h"
#include "reading/MorphAnalyzer.h"
#include "speech/ReadingConverter.h"
#include "speech/WordIndex.h"

namespace {

const MorphAnalyzer& Analyzer() {
    static MorphAnalyzer analyzer;
    return analyzer;
}

constexpr ReadingChoices kAutoKanji{true, false};
constexpr ReadingChoices kPronounce{false, true};
constexpr ReadingChoices kBoth{true, true};

class AutoKanjiTest : public ReadingFixture {
protected:
    // The reading of text (code page 932) with choices, the analyser given or not.
    std::string Convert(const std::string& text, ReadingChoices choices = {},
                        const MorphAnalyzer* analyzer = &Analyzer()) {
        return ConvertWith(text, choices, analyzer, nullptr);
    }

    struct Case {
        const char* name;
        const char* text;
        std::vector<std::pair<const char*, const char*>> userWords;
        const char* expected;  // the reading with the choices (UTF-8)
    };
    void ExpectReadings(const std::vector<Case>& cases, ReadingChoices choices) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SetUp();
            for (const auto& [word, reading] : c.userWords) AddUserWord(word, reading);
            const std::string text = Sjis(c.text);
            const auto before = std::make_unique<WordTable>(*m_table);
            EXPECT_EQ(Convert(text, choices), Sjis(c.expected));
            EXPECT_EQ(std::memcmp(before.get(), m_table.get(), sizeof(WordTable)), 0);
        }
    }
};

TEST_F(AutoKanjiTest, EveryOccurrenceIsReadInItsContextAndRegisteredWordsStillWin) {
    ASSERT_TRUE(Analyzer().Available()) << Analyzer().Error();
    ExpectReadings(
        {
            {"every kanji read", "東京都の図書館", {}, "ﾄｳｷｮｳﾄﾉﾄｼｮｶﾝ"},
            {"a built-in word keeps its reading", "漢字の本", {}, "ｶﾝｼﾞﾉﾎﾝ"},
            {"a registered word keeps its reading", "図書館の本", {{"本", "ﾓﾄ"}}, "ﾄｼｮｶﾝﾉﾓﾄ"},
            // 東京 would take the 京 of the registered 京都: 東 stays silent.
            {"no suggestion runs into a registered word", "東京都", {{"京都", "ｷｮｳﾄ"}}, "東ｷｮｳﾄ"},
            {"kana, digits and letters read as before", "あい１Ａ", {}, "ｱｲｲﾁｴｲ"},
            {"one word, two readings by context", "中の中学校", {}, "ﾅｶﾉﾁｭｳｶﾞｯｺｳ"},
            {"a word after a built-in one is whole", "記号を利用する", {}, "ｷｺﾞｳｦﾘﾖｳｽﾙ"},
            {"a built-in word inside a suggestion's place",
             "数字が入力された",
             {},
             "ｽｳｼﾞｶﾞﾆｭｳﾘｮｸｻﾚﾀ"},
        },
        kAutoKanji);
}

// A suggestion's reading stands for the word's bytes: the spoken position is that of the
// kanji in the text, and the 4000-byte limit counts the text's bytes.
TEST_F(AutoKanjiTest, SpansPointAtTheKanjiAndTheLimitCountsTheText) {
    ASSERT_TRUE(Analyzer().Available()) << Analyzer().Error();
    const std::string text = Sjis("東京都の図書館");
    ASSERT_EQ(Convert(text, kAutoKanji), Sjis("ﾄｳｷｮｳﾄﾉﾄｼｮｶﾝ"));
    const std::vector<std::pair<int, int>> expected = {{0, 4},  {0, 4},  {0, 4},  {0, 4},
                                                       {0, 4},  {4, 6},  {6, 8},  {8, 14},
                                                       {8, 14}, {8, 14}, {8, 14}, {8, 14}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(m_state->source[i].start, expected[i].first) << i;
        EXPECT_EQ(m_state->source[i].end, expected[i].second) << i;
    }

    std::string many;
    while (many.size() + 2 <= MAX_SPOKEN_TEXT) many += Sjis("本");
    many += Sjis("本本");  // past the limit
    const std::string reading = Convert(many, kAutoKanji);
    EXPECT_EQ(m_state->textConverted, MAX_SPOKEN_TEXT);
    EXPECT_EQ(reading.size(), static_cast<size_t>(MAX_SPOKEN_TEXT / 2 * 2));  // ﾎﾝ per 本
}

TEST_F(AutoKanjiTest, AozoraBunkoRubyIsReadOnceAndNotesAreSilent) {
    ASSERT_TRUE(Analyzer().Available()) << Analyzer().Error();
    ExpectReadings(
        {
            {"kanji runs before the ruby",
             "親譲《おやゆず》りの無鉄砲《むてっぽう》",
             {},
             "ｵﾔﾕｽﾞﾘﾉﾑﾃｯﾎﾟｳ"},
            {"a base from ｜", "ある｜小さな町《まち》", {}, "ｱﾙﾏﾁ"},
            {"々 belongs to the run", "時々《ときどき》", {}, "ﾄｷﾄﾞｷ"},
            {"ヶ and 〆 belong to the run", "関ヶ原《せきがはら》", {}, "ｾｷｶﾞﾊﾗ"},
            {"ruby at a line start", "あ\r\n小供《こども》", {}, "ｱ\r\nｺﾄﾞﾓ"},
            {"a 《 with no 》 is text", "小供《こども", {}, "ｼｮｳｷｮｳ ｺﾄﾞﾓ"},
            {"ruby with no base is text", "あ《い》", {}, "ｱ ｲ "},
            {"ruby wins over a registered word",
             "無鉄砲《むてっぽう》",
             {{"無鉄砲", "ﾑﾑﾑ"}},
             "ﾑﾃｯﾎﾟｳ"},
            {"a registered word does not reach into a ruby",
             "の無鉄砲《むてっぽう》",
             {{"の無", "ﾑﾑﾑ"}},
             "ﾉﾑﾃｯﾎﾟｳ"},
            {"a registered word inside a ruby's base",
             "｜小供《こども》",
             {{"小供", "ｼｮｳｷｮｳ"}},
             "ｺﾄﾞﾓ"},
            {"an editor's note is silent", "小供［＃「小供」はママ］だ", {}, "ｼｮｳｷｮｳﾀﾞ"},
            {"nested notes and the ※ of a missing character",
             "袁※［＃「袁※［＃「口＋亶」、第3水準1-15-18］」に傍点］だ",
             {},
             "袁ﾀﾞ"},
            {"a note not closed is text", "［＃あ", {}, "  ｱ"},
        },
        kAutoKanji);
}

TEST_F(AutoKanjiTest, TheExplanationOfTheNotationIsSilent) {
    ASSERT_TRUE(Analyzer().Available()) << Analyzer().Error();
    const std::string head = Sjis("あ\r\n\r\n");
    const std::string block = Sjis(
        "-------------------------------------------------------\r\n"
        "【テキスト中に現れる記号について】\r\n\r\n"
        "《》：ルビ\r\n（例）親譲《おやゆず》り\r\n"
        "-------------------------------------------------------\r\n");
    const std::string tail = Sjis("い");
    const std::string text = head + block + tail;
    EXPECT_EQ(Convert(text, kAutoKanji), Sjis("ｱ\r\n\r\nｲ"));
    // The place of the block's silence is the block.
    const std::vector<PlacedReading> marks = AozoraNotation(text);
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks[0].start, static_cast<int32_t>(head.size()));
    EXPECT_EQ(marks[0].end, static_cast<int32_t>(head.size() + block.size()));
    // Without the option the text reads as ever.
    EXPECT_EQ(Convert(text), Convert(text, {}, nullptr));
}

// A first byte 0x81-0x83 before a line break (a damaged file) must not let a ruby run on
// into the next line, over the explanation block that starts there.
TEST_F(AutoKanjiTest, ARubyEndsAtItsLineEvenAfterABrokenCharacter) {
    const std::string text =
        Sjis("漢字《") + "\x82\r" + Sjis("か》【テキスト中に現れる記号について】");
    const std::vector<PlacedReading> marks = AozoraNotation(text);
    ASSERT_EQ(marks.size(), 1u);  // the block alone: the ruby is not closed on its line
    EXPECT_EQ(marks[0].start, static_cast<int32_t>(Sjis("漢字《").size() + 2));
    EXPECT_EQ(marks[0].end, static_cast<int32_t>(text.size()));
}

TEST_F(AutoKanjiTest, TheHighlightOfARubyCoversBaseAndRuby) {
    const std::string text = Sjis("あ親譲《おやゆず》り");
    ASSERT_EQ(Convert(text, kAutoKanji), Sjis("ｱｵﾔﾕｽﾞﾘ"));
    const int rubyEnd = static_cast<int>(Sjis("あ親譲《おやゆず》").size());
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(m_state->source[i].start, 2) << i;
        EXPECT_EQ(m_state->source[i].end, rubyEnd) << i;
    }
}

TEST_F(AutoKanjiTest, PlainModeKeepsTheRulesReading) {
    const std::string text = Sjis("小供《こども》［＃「小供」はママ］");
    SetUp();
    m_state = std::make_unique<SpeechState>();
    ConvertTextToReading(*m_state, *m_table, m_index, text.data(), text.size());
    const std::string plain(m_state->reading, static_cast<size_t>(m_state->readingLength));
    EXPECT_EQ(Convert(text), plain);
    EXPECT_EQ(plain, Sjis("小供 ｺﾄﾞﾓ    小供 ﾊﾏﾏ "));
}

TEST_F(AutoKanjiTest, WithoutTheAnalyserOnlyTheNotationIsRead) {
    const MorphAnalyzer missing({"libmecab-not-here.so.9", ""});
    EXPECT_EQ(Convert(Sjis("東京都"), kBoth, &missing), Sjis("東京都"));
    EXPECT_EQ(Convert(Sjis("小供《こども》は"), kBoth, &missing), Sjis("ｺﾄﾞﾓﾊ"));
}

TEST_F(AutoKanjiTest, ParticlesAndLatinWordsAreReadAsPronounced) {
    ASSERT_TRUE(Analyzer().Available()) << Analyzer().Error();
    ExpectReadings(
        {
            {"は and へ as particles", "わたしはうみへいく", {}, "ﾜﾀｼﾜｳﾐｴｲｸ"},
            {"は inside a word stays", "はな", {}, "ﾊﾅ"},
            {"では", "ここではない", {}, "ｺｺﾃﾞﾜﾅｲ"},
            {"the built-in は、 keeps its reading", "これは、", {}, "ｺﾚﾜ､"},
            {"Latin words the dictionary reads", "ＴＶとTVを", {}, "ﾃﾚﾋﾞﾄﾃﾚﾋﾞｦ"},
            {"Latin words it does not read are spelt", "Linux", {}, "ｴﾙｱｲｴﾇﾕｳｴｯｸｽ"},
            {"a built-in word before the dictionary", "Win95", {}, "ｳｨﾝ､ｷｭｳｼﾞｭｳｺﾞ"},
        },
        kPronounce);
    ExpectReadings(
        {
            {"kanji and particles together", "東京へ行くのは", {}, "ﾄｳｷｮｳｴｲｸﾉﾜ"},
            {"a long vowel from the analyser", "コンピューター", {}, "ｺﾝﾋﾟｭｳﾀｱ"},
            {"a kanji number, then its counter", "二〇二六年", {}, "ﾆｾﾝﾆｼﾞｭｳﾛｸﾈﾝ"},
            {"a number read with its counter", "１２月", {}, "ｼﾞｭｳﾆｶﾞﾂ"},
        },
        kBoth);
}

// Each word is read from the analyser's pronunciation where it differs from the
// spelling in a way a listener hears (は ﾜ, へ ｴ, いう ﾕｳ), not where it only lengthens a
// vowel; 々 reads as the kanji it repeats. Registered words still win, and with
// 「漢字を自動で読む」 alone the readings are the dictionary's spelling.
TEST_F(AutoKanjiTest, WordsAreReadAsTheyArePronounced) {
    ASSERT_TRUE(Analyzer().Available()) << Analyzer().Error();
    ExpectReadings(
        {
            {"は inside a word", "こんにちは", {}, "ｺﾝﾆﾁﾜ"},
            {"は ending a conjunction", "または", {}, "ﾏﾀﾜ"},
            {"では at a sentence's start", "それでは", {}, "ｿﾚﾃﾞﾜ"},
            {"という", "という", {}, "ﾄﾕｳ"},
            {"そういう", "そういうこと", {}, "ｿｳﾕｳｺﾄ"},
            {"は and へ that are said so", "はなとへや", {}, "ﾊﾅﾄﾍﾔ"},
            {"a long vowel stays as spelt", "おとうさん", {}, "ｵﾄｳｻﾝ"},
            {"を is the same mora", "を", {}, "ｦ"},
            {"a registered word wins", "または", {{"または", "ﾏﾀﾊ"}}, "ﾏﾀﾊ"},
            {"kanji stay silent without the other option", "言う", {}, "言ｳ"},
        },
        kPronounce);
    ExpectReadings(
        {
            {"the verb いう in kanji", "と言う", {}, "ﾄﾕｳ"},
            {"a kanji word's long vowel stays as spelt", "東京", {}, "ﾄｳｷｮｳ"},
            {"は after kanji", "今日は", {}, "ｷｮｳﾜ"},
            {"々 in a word the analyser knows", "人々と時々", {}, "ﾋﾄﾋﾞﾄﾄﾄｷﾄﾞｷ"},
            {"々 after a word of one kanji", "村々", {}, "ﾑﾗﾑﾗ"},
            {"々 voices a native word's first sound", "神々と星々と木々", {}, "ｶﾐｶﾞﾐﾄﾎｼﾎﾞｼﾄｷｷﾞ"},
            {"々 leaves a Sino-Japanese reading as it is", "少々", {}, "ｼｮｳｼｮｳ"},
            {"々 at the end of a longer word", "民主々義", {}, "ﾐﾝｼｭｼｭｷﾞ"},
            {"two marks repeat two kanji", "部分々々", {}, "ﾌﾞﾌﾞﾝﾌﾞﾌﾞﾝ"},
            {"々 with nothing to repeat", "々ア", {}, " ｱ"},
            {"々 after a registered word stays silent", "村々", {{"村", "ﾑﾗ"}}, "ﾑﾗ "},
            {"々 after ruby stays silent", "村《むら》々", {}, "ﾑﾗ "},
        },
        kBoth);
    ExpectReadings(
        {
            {"the spelling", "こんにちは", {}, "ｺﾝﾆﾁﾊ"},
            {"々 as before", "村々", {}, "ﾑﾗ "},
        },
        kAutoKanji);
}

// An Aozora heading pauses before and after, read as pronounced, in each form of its
// note; another note or a heading whose text is not before its note pauses only after.
TEST(AozoraHeadingTest, PausesBeforeAndAfterTheHeading) {
    const struct {
        const char* text;
        std::vector<int32_t> pauses;
    } cases[] = {
        {"まえ\r\nはじめに［＃「はじめに」は大見出し］\r\n", {6, 42}},
        {"あ［＃「い」は中見出し］う", {24}},
        {"［＃小見出し］い［＃小見出し終わり］う", {0, 36}},
        {"あ［＃ここから中見出し］い［＃ここで中見出し終わり］", {2, 52}},
        {"あ［＃「あ」に傍点］い［＃改ページ］", {}},
        {"［＃「い」は大見出し", {}},  // not closed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AozoraHeadingPauses(Sjis(c.text)), c.pauses);
    }
}

TEST_F(AutoKanjiTest, HeadingsPauseWhenReadAsPronounced) {
    const std::string text = Sjis("まえ\r\nはじめに［＃「はじめに」は大見出し］\r\nほん");
    EXPECT_EQ(Convert(text, kBoth), Sjis("ﾏｴ\r\n-ﾊｼﾞﾒﾆ-\r\nﾎﾝ"));
    EXPECT_EQ(Convert(text, kAutoKanji), Sjis("ﾏｴ\r\nﾊｼﾞﾒﾆ\r\nﾎﾝ"));
    // A silent note at the end of a line of dialogue keeps the pause of its line end.
    EXPECT_EQ(Convert(Sjis("「はい」［＃「はい」に傍点］\r\nええ"), kBoth), Sjis(" ﾊｲ \r\n-ｴｴ"));
}

// The same text reads the same with each of the Debian dictionaries installed, though
// they split it differently (UniDic: 図書 館).
TEST_F(AutoKanjiTest, EachDebianDictionaryReadsTheSame) {
    const char* const folders[] = {"/var/lib/mecab/dic/ipadic-utf8",
                                   "/var/lib/mecab/dic/naist-jdic", "/var/lib/mecab/dic/unidic"};
    const std::string text = Sjis("こんにちは、東京都の図書館へ行くという人々と村々。");
    int tried = 0;
    for (const char* folder : folders) {
        SCOPED_TRACE(folder);
        if (!std::filesystem::exists(std::string(folder) + "/sys.dic")) continue;
        ++tried;
        const MorphAnalyzer analyzer({"libmecab.so.2", folder});
        ASSERT_TRUE(analyzer.Available()) << analyzer.Error();
        SetUp();
        EXPECT_EQ(Convert(text, kBoth, &analyzer), Sjis("ｺﾝﾆﾁﾜ､ﾄｳｷｮｳﾄﾉﾄｼｮｶﾝｴｲｸﾄﾕｳﾋﾄﾋﾞﾄﾄﾑﾗﾑﾗ--"));
    }
    if (tried < 3) GTEST_SKIP() << "tried only " << tried << " of the three dictionaries";
}

}  // namespace
