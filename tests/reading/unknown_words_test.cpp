/*
 * Checks which words of a text FindUnknownWords reports as having no reading in the word table,
 * how often each occurs and which reading is suggested. Each case fills a fresh table, runs the
 * search with the shared analyzer or with a null pointer, and compares the result, order included,
 * after turning it back to UTF-8. The second test looks only at limits that hold for every
 * reported word, using long compounds and broken bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/Cp932.h"
#include "reading/MorphAnalyzer.h"
#include "reading/UnknownWords.h"
#include "speech/WordIndex.h"

namespace {

std::string Sjis(const char* utf8) {
    return cp932::FromUtf8ToCp932(utf8);
}

// (word, count, reading) in UTF-8, for readable failures.
using Row = std::tuple<std::string, int, std::string>;

std::vector<Row> Rows(const std::vector<UnknownWord>& words) {
    std::vector<Row> rows;
    for (const UnknownWord& w : words)
        rows.emplace_back(cp932::FromCp932ToUtf8(w.word), w.count,
                          cp932::FromCp932ToUtf8(w.reading));
    return rows;
}

const MorphAnalyzer& Analyzer() {
    static MorphAnalyzer analyzer;
    return analyzer;
}

// The word of a user entry is written in UTF-8 and converted by the test, but its reading is given
// directly as code page 932 bytes, so "\xC4" stands for ﾄ. Without the analyser no reading can be
// suggested, so the expected ones are empty.
struct Case {
    const char* name;
    const char* text;
    std::vector<std::pair<const char*, const char*>> userWords;  // word, reading
    bool withAnalyzer;
    std::vector<Row> expected;
};

TEST(UnknownWordsTest, ListsSilentWordsMostFrequentFirst) {
    ASSERT_TRUE(Analyzer().Available()) << Analyzer().Error();
    // In the first case 図書館 comes twice and leads the list; 東京, 都 and 行く come once each and keep
    // the order of the text. The tokens の and へ are kana and are left out.
    const Case cases[] = {
        {"tokens with readings, by count then first appearance",
         "東京都の図書館。図書館へ行く。",
         {},
         true,
         {{"図書館", 2, "ﾄｼｮｶﾝ"}, {"東京", 1, "ﾄｳｷｮｳ"}, {"都", 1, "ﾄ"}, {"行く", 1, "ｲｸ"}}},
        {"a registered word is read, not listed; nor is a built-in one",
         "東京都の図書館で漢字を",
         {{"東京", "\xC4\xB3\xB7\xAE\xB3"}},
         true,
         {{"都", 1, "ﾄ"}, {"図書館", 1, "ﾄｼｮｶﾝ"}}},
        {"a token whose every kanji some registered words read is not listed",
         "図書館",
         {{"図", "\xC4"}, {"書館", "\xBC\xAE\xB6\xDD"}},
         true,
         {}},
        {"without the analyser: runs of unknown characters, no reading",
         "東京都の図書館。図書館",
         {},
         false,
         {{"図書館", 2, ""}, {"東京都", 1, ""}}},
        {"runs longer than a word are cut at character boundaries",
         "国際連合総会",
         {},
         false,
         {{"国際連合", 1, ""}, {"総会", 1, ""}}},
        {"kana, digits, letters, symbols and half-width text are never unknown",
         "ひらがな カタカナ １２３ ABC 「」、。 ｶﾀｶﾅ",
         {},
         true,
         {}},
        {"iteration mark, ヶ and Greek are silent word characters",
         "人々 ヶ α",
         {},
         false,
         {{"人々", 1, ""}, {"ヶ", 1, ""}, {"α", 1, ""}}},
    };
    for (const Case& c : cases) {
        WordTable table;
        table.Reset();
        // User words follow the built-in ones without a gap, since a scan of the table ends at its
        // first empty slot.
        int slot = BUILTIN_WORD_COUNT;
        for (const auto& [word, reading] : c.userWords) {
            // Both fields have a fixed size, so the word and reading of a new case must fit with
            // their terminating zero.
            std::strcpy(table.word[slot], Sjis(word).c_str());
            std::strcpy(table.reading[slot], reading);
            ++slot;
        }
        WordIndex index;
        // With a null analyzer the words are runs of characters: 国際連合総会 is 12 bytes and comes back
        // as pieces of 8 and 4.
        const std::vector<UnknownWord> words =
            FindUnknownWords(Sjis(c.text), table, index, c.withAnalyzer ? &Analyzer() : nullptr);
        EXPECT_EQ(Rows(words), c.expected) << c.name;
    }
}

TEST(UnknownWordsTest, LongTokensAreCutAndEveryPieceFitsARecord) {
    ASSERT_TRUE(Analyzer().Available()) << Analyzer().Error();
    WordTable table;
    table.Reset();
    WordIndex index;
    // Long compounds, a lead byte at the very end and a NUL inside.
    const std::string text = Sjis("独立行政法人情報処理推進機構の超高速度撮影装置") +
                             std::string("\0", 1) + Sjis("漢") + "\x88";
    const std::vector<UnknownWord> words = FindUnknownWords(text, table, index, &Analyzer());
    ASSERT_FALSE(words.empty());
    for (const UnknownWord& w : words) {
        EXPECT_GE(w.word.size(), 1u);
        EXPECT_LE(w.word.size(), static_cast<size_t>(MAX_WORD_BYTES)) << w.word;
        // Asked to cut at the piece's own full length, CutAtCharacter must give that length back,
        // so no piece may end inside a two-byte character.
        EXPECT_EQ(cp932::CutAtCharacter(reinterpret_cast<const uint8_t*>(w.word.data()),
                                        w.word.size(), w.word.size()),
                  w.word.size());
        EXPECT_LE(w.reading.size(), static_cast<size_t>(MAX_READING_BYTES));
        // The search compares single bytes, which works because each of these characters is one
        // byte in code page 932.
        EXPECT_EQ(w.reading.find_first_not_of(
                      Sjis("ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ")),
                  std::string::npos);
    }
}

}  // namespace
