// 「漢字を自動で読む」: the suggested words lent to the word table for one conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Cp932.h"
#include "reading/AutoKanji.h"
#include "reading/MorphAnalyzer.h"
#include "speech/ReadingConverter.h"
#include "speech/WordIndex.h"

namespace {

std::string Sjis(const char* utf8) {
    return cp932::FromUtf8ToCp932(utf8);
}

const MorphAnalyzer& Analyzer() {
    static MorphAnalyzer analyzer;
    return analyzer;
}

class AutoKanjiTest : public ::testing::Test {
protected:
    void SetUp() override {
        table_ = std::make_unique<WordTable>();
        table_->Reset();
        state_ = std::make_unique<SpeechState>();
    }
    void AddUserWord(const char* word, const char* reading) {
        int slot = BUILTIN_WORD_COUNT;
        while (!table_->IsEmptySlot(slot)) ++slot;
        std::strcpy(table_->word[slot], Sjis(word).c_str());
        std::strcpy(table_->reading[slot], Sjis(reading).c_str());
    }
    std::string Convert(const std::string& text) {
        ConvertTextToReading(*state_, *table_, index_, text.data(), text.size());
        return std::string(state_->reading, static_cast<size_t>(state_->readingLength));
    }

    std::unique_ptr<WordTable> table_;
    std::unique_ptr<SpeechState> state_;
    WordIndex index_;
};

TEST_F(AutoKanjiTest, UnknownWordsAreReadAndRegisteredWordsStillWin) {
    ASSERT_TRUE(Analyzer().Available()) << Analyzer().Error();
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::pair<const char*, const char*>> userWords;
        std::string expected;  // the reading with the option on
    } cases[] = {
        {"every kanji read", "東京都の図書館", {}, Sjis("ﾄｳｷｮｳﾄﾉﾄｼｮｶﾝ")},
        {"a built-in word keeps its reading", "漢字の本", {}, Sjis("ｶﾝｼﾞﾉﾎﾝ")},
        {"a registered word keeps its reading", "図書館の本", {{"本", "ﾓﾄ"}}, Sjis("ﾄｼｮｶﾝﾉﾓﾄ")},
        // 東京 would take the 京 of the registered 京都: it is not lent, 東 stays silent.
        {"no lent word runs into a registered one",
         "東京都",
         {{"京都", "ｷｮｳﾄ"}},
         Sjis("東") + Sjis("ｷｮｳﾄ")},
        {"kana, digits and letters read as before", "あい１Ａ", {}, Sjis("ｱｲｲﾁｴｲ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const auto& [word, reading] : c.userWords) AddUserWord(word, reading);
        const std::string text = Sjis(c.text);
        const std::string off = Convert(text);
        const auto before = std::make_unique<WordTable>(*table_);
        {
            SuggestedWordsLoan loan(*table_, text, Analyzer());
            EXPECT_EQ(Convert(text), c.expected);
        }
        // Given back: the table and the reading are those without the option.
        EXPECT_EQ(std::memcmp(before.get(), table_.get(), sizeof(WordTable)), 0);
        EXPECT_EQ(Convert(text), off);
    }
}

// The reading of a lent word stands for the word's bytes: the spoken position is that
// of the kanji in the text, and the 4000-byte limit counts the text's bytes.
TEST_F(AutoKanjiTest, SpansPointAtTheKanjiAndTheLimitCountsTheText) {
    ASSERT_TRUE(Analyzer().Available()) << Analyzer().Error();
    const std::string text = Sjis("東京都の図書館");
    {
        SuggestedWordsLoan loan(*table_, text, Analyzer());
        ASSERT_EQ(Convert(text), Sjis("ﾄｳｷｮｳﾄﾉﾄｼｮｶﾝ"));
        const std::vector<std::pair<int, int>> expected = {{0, 4},  {0, 4},  {0, 4},  {0, 4},
                                                           {0, 4},  {4, 6},  {6, 8},  {8, 14},
                                                           {8, 14}, {8, 14}, {8, 14}, {8, 14}};
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(state_->source[i].start, expected[i].first) << i;
            EXPECT_EQ(state_->source[i].end, expected[i].second) << i;
        }
    }

    std::string many;
    while (many.size() + 2 <= MAX_SPOKEN_TEXT) many += Sjis("本");
    many += Sjis("本本");  // past the limit
    SetUp();
    SuggestedWordsLoan loanMany(*table_, many, Analyzer());
    const std::string reading = Convert(many);
    EXPECT_EQ(state_->textConverted, MAX_SPOKEN_TEXT);
    EXPECT_EQ(reading.size(), static_cast<size_t>(MAX_SPOKEN_TEXT / 2 * 2));  // ﾎﾝ per 本
}

TEST_F(AutoKanjiTest, OnlyFreeSlotsAreLentMostFrequentFirst) {
    ASSERT_TRUE(Analyzer().Available()) << Analyzer().Error();
    // Every slot but one holds a word of the user's.
    for (int slot = BUILTIN_WORD_COUNT; slot < WORD_TABLE_CAPACITY - 1; ++slot) {
        std::strcpy(table_->word[slot], "zz");
        std::strcpy(table_->reading[slot], "\xBB");
    }
    const std::string text = Sjis("雪と月と月");
    SuggestedWordsLoan loan(*table_, text, Analyzer());
    EXPECT_EQ(loan.Lent(), 1);
    EXPECT_EQ(Convert(text), Sjis("雪ﾄﾂｷﾄﾂｷ"));
}

TEST_F(AutoKanjiTest, WithoutTheAnalyserNothingIsLent) {
    const MorphAnalyzer missing({"libmecab-not-here.so.9", ""});
    const std::string text = Sjis("東京都");
    const std::string off = Convert(text);
    SuggestedWordsLoan loan(*table_, text, missing);
    EXPECT_EQ(loan.Lent(), 0);
    EXPECT_EQ(Convert(text), off);
}

}  // namespace
