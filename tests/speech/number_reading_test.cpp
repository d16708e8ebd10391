// Numbers read as Japanese says them when the text is read as it is pronounced, through
// the whole conversion (texts and readings in UTF-8 here).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/Cp932.h"
#include "speech/NumberReading.h"
#include "speech/ReadingConverter.h"
#include "speech/WordIndex.h"

namespace {

struct NumberCase {
    const char* text;
    const char* reading;
};

class NumberReadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_table.Reset();
        m_aids.pronounce = true;
    }

    // The reading of text (UTF-8) in UTF-8, as pronounced unless plain.
    std::string Read(const std::string& text, bool plain = false) {
        m_state = {};
        const std::string bytes = cp932::FromUtf8ToCp932(text);
        ConvertTextToReading(m_state, m_table, m_index, bytes.data(), bytes.size(),
                             plain ? nullptr : &m_aids);
        return cp932::FromCp932ToUtf8(std::string(m_state.reading, m_state.readingLength));
    }

    template <size_t N>
    void ExpectReadings(const NumberCase (&cases)[N]) {
        for (const NumberCase& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(Read(c.text), c.reading);
        }
    }

    // A reading placed at the bytes of text (UTF-8) that from and what stand for.
    void Suggest(const std::string& text, const std::string& from, const std::string& what,
                 const std::string& reading) {
        const std::string bytes = cp932::FromUtf8ToCp932(text);
        const size_t start = bytes.find(cp932::FromUtf8ToCp932(from));
        ASSERT_NE(start, std::string::npos);
        m_aids.suggested.push_back(
            {static_cast<int32_t>(start),
             static_cast<int32_t>(start + cp932::FromUtf8ToCp932(what).size()),
             cp932::FromUtf8ToCp932(reading)});
    }

    void AddWord(int slot, const std::string& word, const std::string& reading) {
        std::strcpy(m_table.word[slot], cp932::FromUtf8ToCp932(word).c_str());
        std::strcpy(m_table.reading[slot], cp932::FromUtf8ToCp932(reading).c_str());
    }

    WordTable m_table;
    WordIndex m_index;
    ReadingAids m_aids;
    SpeechState m_state{};
};

TEST_F(NumberReadingTest, CountersChangeTheirSoundAndTheNumbers) {
    const NumberCase cases[] = {
        {"3本", "ｻﾝﾎﾞﾝ"},        {"３本", "ｻﾝﾎﾞﾝ"},   {"1本", "ｲｯﾎﾟﾝ"},
        {"4本", "ﾖﾝﾎﾝ"},         {"10本", "ｼﾞｭｯﾎﾟﾝ"}, {"100本", "ﾋｬｯﾎﾟﾝ"},
        {"300本", "ｻﾝﾋﾞｬｯﾎﾟﾝ"},  {"1000本", "ｾﾝﾎﾞﾝ"}, {"3万本", "ｻﾝﾏﾝﾎﾞﾝ"},
        {"6匹", "ﾛｯﾋﾟｷ"},        {"8杯", "ﾊｯﾊﾟｲ"},    {"3分", "ｻﾝﾌﾟﾝ"},
        {"4分", "ﾖﾝﾌﾟﾝ"},        {"5分", "ｺﾞﾌﾝ"},     {"8分", "ﾊｯﾌﾟﾝ"},
        {"3分の1", "ｻﾝﾌﾞﾝﾉｲﾁ"},  // a part, not minutes
        {"3分の", "ｻﾝﾌﾟﾝﾉ"},     {"3割", "ｻﾝﾜﾘ"},     {"1回", "ｲｯｶｲ"},
        {"3回", "ｻﾝｶｲ"},         {"10回", "ｼﾞｭｯｶｲ"},  {"3階", "ｻﾝｶﾞｲ"},
        {"4階", "ﾖﾝｶｲ"},         {"8個", "ﾊｯｺ"},      {"3軒", "ｻﾝｹﾞﾝ"},
        {"1冊", "ｲｯｻﾂ"},         {"6冊", "ﾛｸｻﾂ"},     {"3足", "ｻﾝｿﾞｸ"},
        {"8歳", "ﾊｯｻｲ"},         {"20歳", "ﾊﾀﾁ"},     {"21才", "ﾆｼﾞｭｳｲｯｻｲ"},
        {"1か月", "ｲｯｶｹﾞﾂ"},     {"3ヶ月", "ｻﾝｶｹﾞﾂ"}, {"1週間", "ｲｯｼｭｳｶﾝ"},
        {"1時間半", "ｲﾁｼﾞｶﾝﾊﾝ"}, {"4時間", "ﾖｼﾞｶﾝ"},  {"3回目", "ｻﾝｶｲﾒ"},
        {"2年生", "ﾆﾈﾝｾｲ"},      {"4円", "ﾖｴﾝ"},      {"7枚", "ﾅﾅﾏｲ"},
        {"2.1本", "ﾆﾃﾝｲｯﾎﾟﾝ"},  // the last digit said before the counter
        {"1.5本", "ｲﾁﾃﾝｺﾞﾎﾝ"},
    };
    ExpectReadings(cases);
}

TEST_F(NumberReadingTest, NativeSeriesAndPeople) {
    const NumberCase cases[] = {
        {"1つ", "ﾋﾄﾂ"},       {"2つ", "ﾌﾀﾂ"},    {"3つ", "ﾐｯﾂ"},    {"4つ", "ﾖｯﾂ"},
        {"9つ", "ｺｺﾉﾂ"},      {"3つ目", "ﾐｯﾂﾒ"}, {"10つ", "ｼﾞｭｳﾂ"}, {"1人", "ﾋﾄﾘ"},
        {"2人", "ﾌﾀﾘ"},       {"3人", "ｻﾝﾆﾝ"},   {"4人", "ﾖﾆﾝ"},    {"14人", "ｼﾞｭｳﾖﾆﾝ"},
        {"11人", "ｼﾞｭｳｲﾁﾆﾝ"}, {"1人目", "ﾋﾄﾘﾒ"},
    };
    ExpectReadings(cases);
}

TEST_F(NumberReadingTest, DatesAndYears) {
    const NumberCase cases[] = {
        {"4月", "ｼｶﾞﾂ"},
        {"7月", "ｼﾁｶﾞﾂ"},
        {"9月", "ｸｶﾞﾂ"},
        {"12月", "ｼﾞｭｳﾆｶﾞﾂ"},
        {"4月1日", "ｼｶﾞﾂﾂｲﾀﾁ"},
        {"1日", "ｲﾁﾆﾁ"},  // a count of days unless a month comes before
        {"2日", "ﾌﾂｶ"},
        {"8日", "ﾖｳｶ"},
        {"10日", "ﾄｵｶ"},
        {"11日", "ｼﾞｭｳｲﾁﾆﾁ"},
        {"14日", "ｼﾞｭｳﾖｯｶ"},
        {"17日", "ｼﾞｭｳｼﾁﾆﾁ"},
        {"20日", "ﾊﾂｶ"},
        {"24日", "ﾆｼﾞｭｳﾖｯｶ"},
        {"1日間", "ｲﾁﾆﾁｶﾝ"},
        {"3日間", "ﾐｯｶｶﾝ"},
        {"2日目", "ﾌﾂｶﾒ"},
        {"4年", "ﾖﾈﾝ"},
        {"2026年", "ﾆｾﾝﾆｼﾞｭｳﾛｸﾈﾝ"},
        {"2026年4月1日", "ﾆｾﾝﾆｼﾞｭｳﾛｸﾈﾝｼｶﾞﾂﾂｲﾀﾁ"},
        {"2026/4/1", "ﾆｾﾝﾆｼﾞｭｳﾛｸﾈﾝｼｶﾞﾂﾂｲﾀﾁ"},
        {"2026/04/09", "ﾆｾﾝﾆｼﾞｭｳﾛｸﾈﾝｼｶﾞﾂｺｺﾉｶ"},
        {"2026/13/1", "ﾆｾﾝﾆｼﾞｭｳﾛｸ/ｼﾞｭｳｻﾝ/ｲﾁ"},  // no such month: three numbers
        {"4/1", "ﾖﾝ/ｲﾁ"},
    };
    ExpectReadings(cases);
}

TEST_F(NumberReadingTest, Times) {
    const NumberCase cases[] = {
        {"10:30", "ｼﾞｭｳｼﾞｻﾝｼﾞｭｯﾌﾟﾝ"},
        {"１０：３０", "ｼﾞｭｳｼﾞｻﾝｼﾞｭｯﾌﾟﾝ"},
        {"4:05", "ﾖｼﾞｺﾞﾌﾝ"},
        {"9:01", "ｸｼﾞｲｯﾌﾟﾝ"},
        {"7:06", "ｼﾁｼﾞﾛｯﾌﾟﾝ"},
        {"10:00", "ｼﾞｭｳｼﾞ"},
        {"12:34:56", "ｼﾞｭｳﾆｼﾞｻﾝｼﾞｭｳﾖﾝﾌﾟﾝｺﾞｼﾞｭｳﾛｸﾋﾞｮｳ"},
        {"午後3時", "ｺﾞｺﾞｻﾝｼﾞ"},
        {"午前10:30", "ｺﾞｾﾞﾝｼﾞｭｳｼﾞｻﾝｼﾞｭｯﾌﾟﾝ"},
        {"10時30分", "ｼﾞｭｳｼﾞｻﾝｼﾞｭｯﾌﾟﾝ"},
        {"30秒", "ｻﾝｼﾞｭｳﾋﾞｮｳ"},
        {"午後", "午後"},  // no time after it
        {"16:9", "ｼﾞｭｳﾛｸ:ｷｭｳ"},
        {"25:00", "ﾆｼﾞｭｳｺﾞ:ｾﾞﾛｾﾞﾛ"},
    };
    ExpectReadings(cases);
}

TEST_F(NumberReadingTest, Money) {
    const NumberCase cases[] = {
        {"100円", "ﾋｬｸｴﾝ"},
        {"￥100", "ﾋｬｸｴﾝ"},
        {"\\100", "ﾋｬｸｴﾝ"},  // 0x5C, the yen sign of code page 932
        {"$5", "ｺﾞﾄﾞﾙ"},
        {"＄5", "ｺﾞﾄﾞﾙ"},
        {"1,000円", "ｾﾝｴﾝ"},
        {"￥1,000", "ｾﾝｴﾝ"},
        {"3万5000円", "ｻﾝﾏﾝｺﾞｾﾝｴﾝ"},
        {"1億2000万円", "ｲﾁｵｸﾆｾﾝﾏﾝｴﾝ"},
        {"1.5万円", "ｲﾁﾃﾝｺﾞﾏﾝｴﾝ"},
        {"$1F", "$ｲﾁｴﾌ"},
    };
    ExpectReadings(cases);
}

TEST_F(NumberReadingTest, RangesPercentOrdinalsAndUnits) {
    const NumberCase cases[] = {
        {"0～100", "ｾﾞﾛｶﾗﾋｬｸ"},
        {"3〜5人", "ｻﾝｶﾗｺﾞﾆﾝ"},
        {"1~3本", "ｲﾁｶﾗｻﾝﾎﾞﾝ"},
        {"10:00～12:00", "ｼﾞｭｳｼﾞｶﾗｼﾞｭｳﾆｼﾞ"},
        {"5～", "ｺﾞ "},
        {"50%", "ｺﾞｼﾞｭｯﾊﾟｱｾﾝﾄ"},
        {"10％", "ｼﾞｭｯﾊﾟｱｾﾝﾄ"},
        {"100%", "ﾋｬｸﾊﾟｱｾﾝﾄ"},
        {"第3章", "ﾀﾞｲｻﾝｼｮｳ"},
        {"第1章", "ﾀﾞｲｲｯｼｮｳ"},
        {"第1話", "ﾀﾞｲｲﾁﾜ"},
        {"第2回", "ﾀﾞｲﾆｶｲ"},
        {"第一", "ﾀﾞｲｲﾁ"},
        {"第十二回", "ﾀﾞｲｼﾞｭｳﾆｶｲ"},
        {"第", "第"},
        {"5km", "ｺﾞｷﾛﾒｴﾄﾙ"},
        {"3m", "ｻﾝﾒｴﾄﾙ"},
        {"10cm", "ｼﾞｭｯｾﾝﾁﾒｴﾄﾙ"},
        {"10kg", "ｼﾞｭｯｷﾛｸﾞﾗﾑ"},
        {"1kg", "ｲﾁｷﾛｸﾞﾗﾑ"},
        {"6km", "ﾛｯｷﾛﾒｴﾄﾙ"},
        {"500g", "ｺﾞﾋｬｸｸﾞﾗﾑ"},
        {"16GB", "ｼﾞｭｳﾛｸｷﾞｶﾞﾊﾞｲﾄ"},
        {"2.4GHz", "ﾆﾃﾝﾖﾝｷﾞｶﾞﾍﾙﾂ"},
        {"30℃", "ｻﾝｼﾞｭｳﾄﾞ"},
        {"５㎞", "ｺﾞｷﾛﾒｴﾄﾙ"},
        {"５ｋｇ", "ｺﾞｷﾛｸﾞﾗﾑ"},
        {"5min", "ｺﾞ ｴﾑｱｲｴﾇ"},  // no unit: the digit of a code
        {"km", "ｹｲｴﾑ"},
    };
    ExpectReadings(cases);
}

TEST_F(NumberReadingTest, CodesStayDigitByDigit) {
    const NumberCase cases[] = {
        {"v1.2.3", "ﾌﾞｲｲﾁ.ﾆ .ｻﾝ"},
        {"090-1234", "ｾﾞﾛｷｭｳｾﾞﾛ-ｲﾁﾆ ｻﾝﾖﾝ"},
        {"0x1F", "ｾﾞﾛｴｯｸｽｲﾁｴﾌ"},
        {"3D", "ｻﾝﾃﾞｨｲ"},
        {"A4", "ｴｲﾖﾝ"},
        {"007", "ｾﾞﾛｾﾞﾛﾅﾅ"},
        {"2026-04-01", "ﾆ ｾﾞﾛﾆ ﾛｸ-ｾﾞﾛﾖﾝ-ｾﾞﾛｲﾁ"},
    };
    ExpectReadings(cases);
}

TEST_F(NumberReadingTest, KanjiNumeralsWithACounter) {
    const NumberCase cases[] = {
        {"一人", "ﾋﾄﾘ"},
        {"二人", "ﾌﾀﾘ"},
        {"三人", "ｻﾝﾆﾝ"},
        {"二つ", "ﾌﾀﾂ"},
        {"三日", "ﾐｯｶ"},
        {"十本", "ｼﾞｭｯﾎﾟﾝ"},
        {"二十歳", "ﾊﾀﾁ"},
        {"百円", "ﾋｬｸｴﾝ"},
        {"二千二十六年", "ﾆｾﾝﾆｼﾞｭｳﾛｸﾈﾝ"},
        {"一万二千円", "ｲﾁﾏﾝﾆｾﾝｴﾝ"},
        {"四月一日", "ｼｶﾞﾂﾂｲﾀﾁ"},
        {"一人一人", "ﾋﾄﾘﾋﾄﾘ"},
        {"十分間", "ｼﾞｭｯﾌﾟﾝｶﾝ"},
        {"十分に", "十分ﾆ"},         // enough, not ten minutes
        {"十分の一", "ｼﾞｭｳﾌﾞﾝﾉ一"},  // a lone kanji numeral is left to the analyser
        {"一般", "一般"},
        {"統一", "統一"},
        {"統一人", "統一人"},
        {"二三日", "二三日"},  // two or three days: no one number
        {"万一", "万一"},
        {"二六", "二六"},
        {"十十本", "十十本"},
    };
    ExpectReadings(cases);
}

TEST_F(NumberReadingTest, PlainReadingIsDigitByDigit) {
    const NumberCase cases[] = {
        {"3本", "ｻﾝ本"},     {"10:30", "ｲﾁｾﾞﾛ:ｻﾝｾﾞﾛ"},   {"50%", "ｺﾞ ｾﾞﾛ%"}, {"一人", "一人"},
        {"第3章", "第ｻﾝ章"}, {"0～100", "ｾﾞﾛ ｲﾁｾﾞﾛｾﾞﾛ"}, {"5km", "ｺﾞ ｹｲｴﾑ"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Read(c.text, true), c.reading);
    }
}

// What the analyser suggests for a counter or a word around a number, and the words of
// the table.
TEST_F(NumberReadingTest, NumbersAmongOtherReadings) {
    // The counter's own suggestion is not read a second time.
    Suggest("3本", "本", "本", "ﾎﾝ");
    EXPECT_EQ(Read("3本"), "ｻﾝﾎﾞﾝ");
    m_aids.suggested.clear();
    // The digits' suggestions lose to the number with its counter.
    Suggest("一人が", "一", "一", "ｲﾁ");
    Suggest("一人が", "人", "人", "ﾆﾝ");
    EXPECT_EQ(Read("一人が"), "ﾋﾄﾘｶﾞ");
    m_aids.suggested.clear();
    // A word starting at the counter and going on past it takes the counter's place.
    Suggest("3本棚", "本", "本棚", "ﾎﾝﾀﾞﾅ");
    EXPECT_EQ(Read("3本棚"), "ｻﾝﾎﾝﾀﾞﾅ");
    m_aids.suggested.clear();
    // A word the analyser makes of a kanji numeral and its counter is read as that word.
    Suggest("十分後", "十", "十分", "ｼﾞｭｳﾌﾞﾝ");
    EXPECT_EQ(Read("十分後"), "ｼﾞｭｳﾌﾞﾝ後");
    m_aids.suggested.clear();
    // A suggestion reaching past the number reads it all.
    Suggest("三日月", "三", "三日月", "ﾐｶﾂﾞｷ");
    EXPECT_EQ(Read("三日月"), "ﾐｶﾂﾞｷ");
    m_aids.suggested.clear();

    // Words of the table: one that goes on past the counter wins it, the counter's own
    // does not change the number.
    AddWord(BUILTIN_WORD_COUNT, "本棚", "ﾎﾝﾀﾞﾅ");
    AddWord(BUILTIN_WORD_COUNT + 1, "本", "ﾎﾝ");
    EXPECT_EQ(Read("3本棚"), "ｻﾝﾎﾝﾀﾞﾅ");
    EXPECT_EQ(Read("3本"), "ｻﾝﾎﾞﾝ");
    m_table.Reset();

    // The author's reading of the counter (ruby) stops the number before it.
    m_aids.author.push_back({2, 4, cp932::FromUtf8ToCp932("ﾎﾞﾝ")});
    EXPECT_EQ(Read("12本"), "ｼﾞｭｳﾆﾎﾞﾝ");
}

TEST_F(NumberReadingTest, OverlongNumbersAreReadDigitByDigit) {
    // 200 digits: past 16 places, read as the plain rules read them.
    std::string digits;
    for (int i = 0; i < 200; ++i) digits += static_cast<char>('1' + i % 9);
    EXPECT_EQ(Read(digits), Read(digits, true));
    EXPECT_EQ(Read(digits + "本"), Read(digits + "本", true));
    std::string grouped = "1";
    for (int i = 0; i < 70; ++i) grouped += ",000";
    EXPECT_EQ(Read(grouped), Read(grouped, true));
    EXPECT_EQ(Read("1,000,000,000,000,000"), "ｾﾝﾁｮｳ");
    // 17 places, and a decimal part of 17.
    EXPECT_EQ(Read("12345678901234567"), Read("12345678901234567", true));
    EXPECT_EQ(Read("0.12345678901234567"), Read("0.12345678901234567", true));
    // 16 places are read by place values.
    EXPECT_EQ(Read("1000000000000000"), "ｾﾝﾁｮｳ");
    // A long run of kanji numerals is no number, with or without a counter.
    std::string kanji;
    for (int i = 0; i < 300; ++i) kanji += "一";
    EXPECT_EQ(Read(kanji + "本"), kanji + "本");
}

TEST(NumberReading, LongestReadingsFitTheBuffer) {
    // Every place said, a full decimal part, a long unit, twice.
    const std::string one = cp932::FromUtf8ToCp932("7777777777777777.7777777777777777㎡");
    const std::string text = one + cp932::FromUtf8ToCp932("～") + one;
    NumberReading number;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    EXPECT_EQ(number.Read(bytes, text.size(), 0, 0), text.size());
    EXPECT_LE(number.Length(), NumberReading::kCapacity);
    // At every character start of a text of many kinds, the reader stays inside the text
    // and its buffer.
    const std::string mixed = cp932::FromUtf8ToCp932(
        "第十二回、午後10:30～12:00に2026/4/1の￥1,000を$5で3万5000円の50%、"
        "四月一日に一人で3本9つ1.5km二〇二六年v1.2.3 090-1234 0x1F ");
    const auto* m = reinterpret_cast<const unsigned char*>(mixed.data());
    for (size_t p = 0, before = 0; p < mixed.size();) {
        for (size_t n = p; n <= mixed.size(); ++n) {
            const size_t length = number.Read(m, n, p, before);
            ASSERT_LE(length, n - p) << p << " " << n;
            ASSERT_LE(number.Length(), NumberReading::kCapacity);
            ASSERT_EQ(length == 0, number.Length() == 0) << p << " " << n;
        }
        before = p;
        p += CharacterLength(m, mixed.size(), p);
    }
}

}  // namespace
