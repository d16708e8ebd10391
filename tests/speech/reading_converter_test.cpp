#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "core/Cp932.h"
#include "speech/ReadingConverter.h"
#include "speech/WordIndex.h"

namespace {

// A string made from a plain literal ends at the first zero byte, so cases with a zero inside give
// the length, as in std::string("A\0B", 3).
struct ReadingCase {
    const char* what;
    std::string text;
    std::string reading;
};

// A case of 「発音どおりに読む」, written in UTF-8.
struct PronouncedCase {
    const char* what;
    const char* text;
    const char* reading;
};

class ReadingConverterTest : public ::testing::Test {
protected:
    void SetUp() override { m_table.Reset(); }

    // Leaves m_state as the conversion filled it, so a test can look at the length, the bytes
    // after the reading and textConverted afterwards. Null aids mean the plain rules, without
    // reading as pronounced.
    std::string Convert(const std::string& text, const ReadingAids* aids = nullptr) {
        m_state = {};
        ConvertTextToReading(m_state, m_table, m_index, text.data(), text.size(), aids);
        return std::string(m_state.reading, m_state.readingLength);
    }

    template <size_t N>
    void ExpectReadings(const ReadingCase (&cases)[N]) {
        for (const ReadingCase& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(Convert(c.text), c.reading);
        }
    }

    // Each text read with 「発音どおりに読む」 on (code page 932 in and out).
    template <size_t N>
    void ExpectPronounced(const PronouncedCase (&cases)[N]) {
        ReadingAids aids;
        aids.pronounce = true;
        for (const PronouncedCase& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(Convert(cp932::FromUtf8ToCp932(c.text), &aids),
                      cp932::FromUtf8ToCp932(c.reading));
        }
    }

    // Slot 14 is the first one after the built-in words, and further words must follow without a
    // gap to be found. The index is not refreshed here, so the next conversion has to notice the
    // change by itself.
    void AddWord(int slot, const char* word, const char* reading) {
        std::strcpy(m_table.word[slot], word);
        std::strcpy(m_table.reading[slot], reading);
    }

    WordTable m_table;
    WordIndex m_index;
    SpeechState m_state{};
};

TEST_F(ReadingConverterTest, RulesAndBuiltinWords) {
    // The digits 2 and 5 bring a space after ﾆ and ｺﾞ, so 123 gives ｲﾁ, ﾆ, a space and ｻﾝ. In the
    // case of the pending byte, 0x81 takes 0x82 as its second byte and the pair gives one space;
    // 0xA0 is then alone and is copied.
    const ReadingCase cases[] = {
        {"empty", "", ""},
        {"123: digits one by one", "123", "\xB2\xC1\xC6\x20\xBB\xDD"},        // ｲﾁ ﾆ_ ｻﾝ
        {"full-width ５０", "\x82\x54\x82\x4F", "\xBA\xDE\x20\xBE\xDE\xDB"},  // ｺﾞ_ ｾﾞﾛ
        {"ABC", "ABC", "\xB4\xB2\xCB\xDE\xB2\xBC\xB2"},  // ｴｲﾋﾞｲｼｲ
        {"abc", "abc", "\xB4\xB2\xCB\xDE\xB2\xBC\xB2"},
        {"ａｂｃ", "\x82\x81\x82\x82\x82\x83", "\xB4\xB2\xCB\xDE\xB2\xBC\xB2"},
        {"ＡＢＣ", "\x82\x60\x82\x61\x82\x62", "\xB4\xB2\xCB\xDE\xB2\xBC\xB2"},
        {"Ｚｚ", "\x82\x79\x82\x9A", "\xBE\xDE\xAF\xC4\xBE\xDE\xAF\xC4"},  // ｾﾞｯﾄ ｾﾞｯﾄ
        {"W", "W", "\xC0\xDE\xCC\xDE\xD8\xAD\xB3"},                        // ﾀﾞﾌﾞﾘｭｳ
        {"かな", "\x82\xA9\x82\xC8", "\xB6\xC5"},                          // ｶﾅ
        {"がっこう", "\x82\xAA\x82\xC1\x82\xB1\x82\xA4", "\xB6\xDE\xAF\xBA\xB3"},  // ｶﾞｯｺｳ
        {"ぱぴぷぺぽ", "\x82\xCF\x82\xD2\x82\xD5\x82\xD8\x82\xDB",
         "\xCA\xDF\xCB\xDF\xCC\xDF\xCD\xDF\xCE\xDF"},
        {"ぢ", "\x82\xC0", "\xC1\xDE"},  // ﾁﾞ
        {"ぁゃゅょ", "\x82\x9F\x82\xE1\x82\xE3\x82\xE5", "\xA7\xAC\xAD\xAE"},
        {"ゎゐゑをん", "\x82\xEC\x82\xEE\x82\xEF\x82\xF0\x82\xF1", "\xDC\xB2\xB4\xA6\xDD"},
        {"ヮヰヱヲン", "\x83\x8E\x83\x90\x83\x91\x83\x92\x83\x93", "\xDC\xB2\xB4\xA6\xDD"},
        {"ヴァ", "\x83\x94\x83\x40", "\xB3\xDE\xA7"},  // ｳﾞｧ
        {"ミム across the gap at 0x837F", "\x83\x7E\x83\x80", "\xD0\xD1"},
        {"ヵ ヶ and 0x837F are silent", "\x83\x95\x83\x96\x83\x7F", "   "},
        {"ラーメン", "\x83\x89\x81\x5B\x83\x81\x83\x93", "\xD7-\xD2\xDD"},  // ﾗ-ﾒﾝ
        {"pause symbols", "\x81\x40\x81\x41\x81\x42\x81\x43\x81\x44\x81\x45\x81\x5B\x81\x5C",
         "--------"},
        {"！？「」 are silent", "\x81\x49\x81\x48\x81\x75\x81\x76", "    "},
        {"full-width text outside the rules", "\x82\x9B\x82\xF2", "  "},
        {"half-width katakana unchanged", "\xB6\xDE\xAF\xBA\xB3\xA4\xB0",
         "\xB6\xDE\xAF\xBA\xB3\xA4\xB0"},
        {"CR LF, tab, ASCII punctuation unchanged", "\r\n\t .,-!", "\r\n\t .,-!"},
        {"右: copied whole, its second byte is no letter", "\x89\x45", "\x89\x45"},
        {"亜: kanji copied", "\x88\x9F", "\x88\x9F"},
        {"漢字", "\x8A\xBF\x8E\x9A", "\xB6\xDD\xBC\xDE"},  // ｶﾝｼﾞ
        {"Win95", "Win95", "\xB3\xA8\xDD\xA4\xB7\xAD\xB3\xBC\xDE\xAD\xB3\xBA\xDE"},
        {"は、 before the comma rule", "\x82\xCD\x81\x41", "\xDC\xA4"},  // ﾜ､
        {"win95: exact bytes only", "win95",
         std::string("\xC0\xDE\xCC\xDE\xD8\xAD\xB3\xB1\xB2\xB4\xC7") + "\xB7\xAD\xB3\xBA\xDE\x20"},
        {"a pending byte followed by another lead byte", "\x81\x82\xA0", " \xA0"},
        {"zero byte in the text is silent", std::string("A\0B", 3), "\xB4\xB2 \xCB\xDE\xB2"},
    };
    ExpectReadings(cases);
}

TEST_F(ReadingConverterTest, BuiltinSlotsComeFirstAndScanEndsAtSlot14) {
    // A user word equal to a built-in word never takes effect.
    AddWord(BUILTIN_WORD_COUNT, "\x8A\xBF\x8E\x9A", "\xB1");  // 漢字 ｱ
    EXPECT_EQ(Convert("\x8A\xBF\x8E\x9A"), "\xB6\xDD\xBC\xDE");
    // Nothing after the first empty slot is used.
    m_table.ClearUserSlots();
    // Slot 14 was just cleared, so the scan stops there and does not reach slot 15.
    AddWord(BUILTIN_WORD_COUNT + 1, "\x88\x9F", "\xB1");  // 亜 ｱ behind an empty slot
    EXPECT_EQ(Convert("\x88\x9F"), "\x88\x9F");
    // Asking the plain scan directly shows that the kanji was copied because no word was found.
    EXPECT_EQ(FindWordPlain(m_table, reinterpret_cast<const unsigned char*>("\x88\x9F"), 2, 0), -1);
}

TEST_F(ReadingConverterTest, FirstMatchNotLongest) {
    AddWord(14, "\x88\x9F", "\xB1");          // 亜 ｱ
    AddWord(15, "\x88\x9F\x88\xA2", "\xB2");  // 亜哀 ｲ, a later slot
    // Slot 14 matches the first two bytes, so conversion goes on behind them. The pair 0x88 0xA2
    // then matches no word and is copied, although slot 15 would have covered all four bytes.
    EXPECT_EQ(Convert("\x88\x9F\x88\xA2"), "\xB1\x88\xA2");
}

TEST_F(ReadingConverterTest, TwoByteCharactersAreNeverSplit) {
    // A trail byte is 0x40 to 0x7E or 0x80 to 0xFC. In 0x8D 0x82 0x82 0xA2 the first 0x82
    // therefore belongs to the kanji, and only the second one starts い. The literal for the lead
    // byte before a digit is written in two parts because a hex escape would take the 1 as one
    // more digit.
    const ReadingCase cases[] = {
        // Second bytes that the single-byte rules would read.
        {"学校: second bytes 0x77 and 0x5A are no letters", "\x8A\x77\x8D\x5A", "\x8A\x77\x8D\x5A"},
        {"以: second byte 0xC8 stays in the kanji", "\x88\xC8", "\x88\xC8"},
        {"高い: second byte 0x82 takes no character with it", "\x8D\x82\x82\xA2", "\x8D\x82\xB2"},
        {"second byte 0x81 then 、", "\x88\x81\x81\x41", "\x88\x81-"},
        {"second byte 0x83 then ア", "\x88\x83\x83\x41", "\x88\x83\xB1"},
        {"Cyrillic and box drawing are copied whole", "\x84\x40\x84\x9F", "\x84\x40\x84\x9F"},
        {"the last lead bytes E0 to FC", "\xE0\x40\xFC\x4B", "\xE0\x40\xFC\x4B"},
        // A lead byte with no trail byte after it.
        {"lead byte before a line end", "\x88\r\n", " \r\n"},
        {"lead byte before a letter it cannot pair with", "\x88\x7F", " \x7F"},
        {"lead byte at the end", "\x89", " "},
        {"lead byte before a digit",
         "\x89"
         "1",
         " \xB2\xC1"},
        {"lead byte before a zero", std::string("\x89\0A", 3), "  \xB4\xB2"},
        // Pending first bytes keep their handling.
        {"0x82 then 0x41: a full-width character of no rule", "\x82\x41\x42", " \xCB\xDE\xB2"},
        {"0x81 then another lead byte", "\x81\x89\x45", " \xB2\xB2"},
    };
    ExpectReadings(cases);
}

TEST_F(ReadingConverterTest, WordsStartOnlyWhereACharacterStarts) {
    // The bytes of these words also occur inside other characters: 0x41 can follow 0x82, 0x45 is
    // the second byte of 右, and 0x82 0xA2 can begin at the second byte of a kanji. A search at
    // every byte would find them there.
    AddWord(14, "AB", "\xB1");        // ｱ
    AddWord(15, "\x45", "\xB2");      // E ｲ
    AddWord(16, "\x82\xA2", "\xB3");  // い ｳ
    const ReadingCase cases[] = {
        {"not at the second byte of a pending character", "\x82\x41\x42\x60",
         std::string(" ") + "\xCB\xDE\xB2" + "`"},
        {"not at the second byte of a kanji", "\x89\x45", "\x89\x45"},
        {"not across a kanji's second byte", "\x8D\x82\xA2", "\x8D\x82\xA2"},
        {"at a character start", "AB\x45\x82\xA2", "\xB1\xB2\xB3"},
        {"right after a kanji", "\x89\x45\x45", "\x89\x45\xB2"},
    };
    ExpectReadings(cases);
}

TEST_F(ReadingConverterTest, TextsWithoutTwoByteCharactersKeepTheirReadings) {
    // Words among single bytes and full-width kana are found as they always were.
    AddWord(14, "\xB1\xB2", "\xB3");
    // The word takes the first two bytes and gives ｳ; the last byte is no whole word and is copied
    // as ｱ.
    EXPECT_EQ(Convert("\xB1\xB2\xB1"), "\xB3\xB1");
    EXPECT_EQ(Convert("A\xB1\xB2"), "\xB4\xB2\xB3");
}

// 「発音どおりに読む」: the rules of reading as pronounced, on text in UTF-8.
TEST_F(ReadingConverterTest, ReadAsPronounced) {
    AddWord(14, "\x8B\x90", "\xD7\xB0\xD2\xDD");  // 巨 ﾗｰﾒﾝ, a reading with ｰ
    const PronouncedCase cases[] = {
        {"long vowel", "ラーメン", "ﾗｱﾒﾝ"},
        {"long vowels after every row", "キーケーコーシュールー", "ｷｲｹｴｺｵｼｭｳﾙｳ"},
        {"half-width long vowel", "ﾗｰﾒﾝ", "ﾗｱﾒﾝ"},
        {"long vowel of a dictionary reading", "巨", "ﾗｱﾒﾝ"},
        {"long vowel with nothing before is a pause", "ー「ー", "- -"},
        {"number", "2026", "ﾆｾﾝﾆｼﾞｭｳﾛｸ"},
        {"full-width number", "２０２６年", "ﾆｾﾝﾆｼﾞｭｳﾛｸﾈﾝ"},
        {"decimal", "3.5", "ｻﾝﾃﾝｺﾞ"},
        {"zero point", "0.25", "ﾚｲﾃﾝﾆｺﾞ"},
        {"grouped thousands", "1,000", "ｾﾝ"},
        {"large number", "12,345,678", "ｾﾝﾆﾋｬｸｻﾝｼﾞｭｳﾖﾝﾏﾝｺﾞｾﾝﾛｯﾋﾟｬｸﾅﾅｼﾞｭｳﾊﾁ"},
        {"sounds that change", "300 600 800 3000 8000", "ｻﾝﾋﾞｬｸ ﾛｯﾋﾟｬｸ ﾊｯﾋﾟｬｸ ｻﾝｾﾞﾝ ﾊｯｾﾝ"},
        {"oku and cho", "100000000 1000000000000", "ｲﾁｵｸ ｲｯﾁｮｳ"},
        {"zero", "0", "ｾﾞﾛ"},
        {"a comma that groups nothing", "1,2", "ｲﾁ,ﾆ"},
        {"version digits one by one", "v1.2.3", "ﾌﾞｲｲﾁ.ﾆ .ｻﾝ"},
        {"hexadecimal digits one by one", "0x1F", "ｾﾞﾛｴｯｸｽｲﾁｴﾌ"},
        {"telephone digits one by one", "090-1234", "ｾﾞﾛｷｭｳｾﾞﾛ-ｲﾁﾆ ｻﾝﾖﾝ"},
        {"kanji number with 〇", "二〇二六年", "ﾆｾﾝﾆｼﾞｭｳﾛｸﾈﾝ"},
        {"kanji digits without 〇 stay kanji", "二六", "二六"},
        {"signs", "５０％ Ａ＆Ｂ １＋１＝２ ３０°",
         "ｺﾞｼﾞｭｯﾊﾟｱｾﾝﾄ ｴｲｱﾝﾄﾞﾋﾞｲ ｲﾁﾌﾟﾗｽｲﾁｲｺｵﾙﾆ ｻﾝｼﾞｭｳﾄﾞ"},
        {"ASCII signs", "5%", "ｺﾞﾊﾟｱｾﾝﾄ"},
        {"arithmetic", "３×４÷２", "ｻﾝｶｹﾙﾖﾝﾜﾙﾆ"},
        {"nearest syllables", "クォーツァフュヴ", "ｸｵｵﾂｱﾋｭﾌﾞ"},
        {"ヴ with a small vowel keeps its sample", "ヴァイオリン", "ｳﾞｧｲｵﾘﾝ"},
        {"small kana with nothing before", "ァ", "ｱ"},
        {"ヵ and ヶ", "ヵヶ", "ｶｹ"},
    };
    ExpectPronounced(cases);
    ReadingAids aids;
    aids.pronounce = true;
    // 以ー: the kanji's second byte 0xB0 is no ｰ, and the ー after it has no vowel.
    EXPECT_EQ(Convert("\x88\xB0\x81\x5B", &aids), "\x88\xB0-");
    // Without the option the same texts read as the rules say.
    EXPECT_EQ(Convert(cp932::FromUtf8ToCp932("ラーメン2026％")),
              cp932::FromUtf8ToCp932("ﾗ-ﾒﾝﾆ ｾﾞﾛﾆ ﾛｸ "));
}

// 「発音どおりに読む」 paces the text: 、 one step, a sentence end two, a line end after a
// sentence or a line of dialogue one more, a paragraph three; the line end's pauses
// follow its bytes.
TEST_F(ReadingConverterTest, PacingReadAsPronounced) {
    const PronouncedCase cases[] = {
        {"、 one step, 。 two", "あ、い。う", "ｱ-ｲ--ｳ"},
        {"？！ and the half-width ends", "あ？い！う?え!お｡か", "ｱ--ｲ--ｳ--ｴ--ｵ--ｶ"},
        {"a line end after a sentence", "あ。\r\nい", "ｱ--\r\n-ｲ"},
        {"a line end after dialogue", "「あ」\r\n『い』\r\nう", " ｱ \r\n- ｲ \r\n-ｳ"},
        {"a bare LF", "あ！\nい", "ｱ--\n-ｲ"},
        {"a line end inside a sentence takes no time", "あ\r\nい", "ｱ\r\nｲ"},
        {"blanks before the line end", "あ。　 \r\nい", "ｱ--- \r\n-ｲ"},
        {"a paragraph", "あ\r\n\r\nい", "ｱ\r\n---\r\nｲ"},
        {"a paragraph after a sentence", "あ。\r\n\r\nい", "ｱ--\r\n---\r\nｲ"},
        {"blank lines count once", "あ\r\n\r\n\r\nい", "ｱ\r\n---\r\n\r\nｲ"},
        {"a line of blanks is blank", "あ\r\n　 \r\nい", "ｱ\r\n---- \r\nｲ"},
        {"no pause before the end", "あ。\r\n\r\n", "ｱ--\r\n\r\n"},
        {"a number before a line end", "あ。2\r\nい", "ｱ--ﾆ\r\nｲ"},
    };
    ExpectPronounced(cases);
    ReadingAids aids;
    aids.pronounce = true;
    // Without the option: 。 one step, ？ a silent one, line ends copied.
    EXPECT_EQ(Convert(cp932::FromUtf8ToCp932("あ。\r\n\r\nい？!")),
              cp932::FromUtf8ToCp932("ｱ-\r\n\r\nｲ !"));

    // The spans: the line end's pauses speak its bytes; a placed pause speaks nothing.
    const std::string text = cp932::FromUtf8ToCp932("あ。\r\nいう");
    aids.pauses = {8};
    ASSERT_EQ(Convert(text, &aids), cp932::FromUtf8ToCp932("ｱ--\r\n-ｲ-ｳ"));
    const std::vector<std::pair<int, int>> spans = {{0, 2}, {2, 4}, {2, 4}, {4, 6}, {4, 6},
                                                    {4, 6}, {6, 8}, {8, 8}, {8, 10}};
    for (size_t i = 0; i < spans.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_state.source[i].start, spans[i].first);
        EXPECT_EQ(m_state.source[i].end, spans[i].second);
    }
    // A placed pause at the start of the text is not read, nor without the option.
    aids.pauses = {0};
    EXPECT_EQ(Convert(cp932::FromUtf8ToCp932("あ"), &aids), cp932::FromUtf8ToCp932("ｱ"));
    ReadingAids plain;
    plain.pauses = {2};
    EXPECT_EQ(Convert(cp932::FromUtf8ToCp932("あい"), &plain), cp932::FromUtf8ToCp932("ｱｲ"));
}

TEST_F(ReadingConverterTest, OnlyTheFirst4000BytesAreConverted) {
    // Each 0xB1 is copied as one byte, so the reading is as long as the text and shows exactly
    // where the text was cut.
    std::string text(4000, '\xB1');
    EXPECT_EQ(Convert(text + "A"), text);
    EXPECT_EQ(m_state.readingLength, 4000);
    // A word reaching past byte 4000 does not match: the text is cut first.
    AddWord(14, "\xB1Z", "\xB2");
    // The word would match at the last byte if the search could see the Z behind the limit.
    EXPECT_EQ(Convert(text + "Z"), text);
    // A first byte at byte 4000 stays pending; nothing is written for it.
    for (char lead : {'\x81', '\x82', '\x83'}) {
        // 3999 bytes and the lead byte make 4000, so the 0xA0 added below is already beyond the
        // limit.
        std::string cut(3999, '\xB1');
        cut += lead;
        EXPECT_EQ(Convert(cut + "\xA0"), std::string(3999, '\xB1'));
    }
    // Any other lead byte at byte 4000 has lost its trail byte: a space.
    std::string kanjiCut(3999, '\xB1');
    kanjiCut += "\x89\x45";
    EXPECT_EQ(Convert(kanjiCut), std::string(3999, '\xB1') + " ");
    // The lone lead byte counts as converted, since it was given a space.
    EXPECT_EQ(m_state.textConverted, 4000);
}

TEST_F(ReadingConverterTest, OverlongReadingEndsAfterTheLastWholeStep) {
    // "A" (2 bytes) then 7 bytes per "W": 2 + 584 * 7 = 4090, one more would be 4097.
    std::string text = "A" + std::string(700, 'W');
    // The 585th W would need bytes up to 4097, so it is left out whole and conversion ends there.
    std::string reading = Convert(text);
    ASSERT_EQ(m_state.readingLength, 4090);
    // The last seven bytes are one complete ﾀﾞﾌﾞﾘｭｳ, which shows that the reading was not cut
    // inside a letter.
    EXPECT_EQ(reading.substr(reading.size() - 7), "\xC0\xDE\xCC\xDE\xD8\xAD\xB3");
    for (int i = 4090; i < READING_CAPACITY; ++i) EXPECT_EQ(m_state.reading[i], 0) << i;
    // A dictionary reading that does not fit whole is not cut either.
    AddWord(14, "\xB1",
            "\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2");
    // Every byte is now a word of 20 reading bytes. After 204 of them the reading has 4080 bytes,
    // and one more would make 4100.
    Convert(std::string(4000, '\xB1'));
    EXPECT_EQ(m_state.readingLength, 4080);  // 204 words of 20 bytes
    EXPECT_EQ(m_state.reading[4080], 0);
}

TEST_F(ReadingConverterTest, ConversionReplacesTheWholeReading) {
    Convert("WWWW");
    EXPECT_EQ(Convert("1"), "\xB2\xC1");
    EXPECT_EQ(m_state.reading[2], 0);
    EXPECT_EQ(m_state.reading[27], 0);
}

// The state between guard bytes: the conversion must write nothing but the reading and
// its length, and the reading must be one zero-terminated string.
struct Guarded {
    unsigned char before[64];
    SpeechState state;
    unsigned char after[64];
};

std::string RandomBytes(std::mt19937& rng, size_t length) {
    // Mostly the bytes the rules care about, some arbitrary ones.
    static const unsigned char kInteresting[] = {0x81, 0x82, 0x83, 0x41, 0x57, 0x61, 0x30, 0x35,
                                                 0x40, 0x5B, 0x60, 0x9F, 0xF1, 0x94, 0xB1, 0x0D,
                                                 0x0A, 0x00, 0x88, 0x9A, 0x7F, 0xFF};
    std::string s(length, 0);
    // About one byte in four is arbitrary and the others come from the list, so lead bytes,
    // letters, digits and zeros meet often.
    for (char& c : s)
        c = static_cast<char>(rng() % 4 == 0 ? rng() % 256
                                             : kInteresting[rng() % sizeof kInteresting]);
    return s;
}

// Fills the slots from the first user slot up to, but not including, filled. Words have 1 to 3
// bytes and readings 1 to 20.
void FillRandomTable(std::mt19937& rng, WordTable& table, int filled) {
    table.Reset();
    for (int slot = BUILTIN_WORD_COUNT; slot < filled; ++slot) {
        std::string word = RandomBytes(rng, 1 + rng() % 3);
        // A zero would end the word early, or leave it empty if it came first.
        for (char& c : word)
            if (c == 0) c = 'W';
        std::strncpy(table.word[slot], word.c_str(), WORD_FIELD_SIZE);
        std::string reading(1 + rng() % 20, 'W');
        std::strncpy(table.reading[slot], reading.c_str(), READING_FIELD_SIZE);
    }
}

TEST(ReadingConverterRandom, NeverWritesPastTheBuffer) {
    std::mt19937 rng(12345);
    WordTable table;
    WordIndex index;
    auto guarded = std::make_unique<Guarded>();
    for (int round = 0; round < 300; ++round) {
        FillRandomTable(rng, table, BUILTIN_WORD_COUNT + static_cast<int>(rng() % 60));
        // Up to 4199 bytes, so some rounds go past the limit of 4000.
        std::string text = RandomBytes(rng, rng() % 4200);
        // The state is filled with 0xA5 as well, so the reading holds no zero at the start and its
        // terminator must come from the conversion.
        std::memset(guarded.get(), 0xA5, sizeof *guarded);
        // These three fields belong to the state but not to the reading, and must come out with
        // the same values.
        guarded->state.speaking = 7;
        guarded->state.stopRequested = 8;
        guarded->state.cursor = 9;
        ConvertTextToReading(guarded->state, table, index, text.data(), text.size());
        SCOPED_TRACE(round);
        for (unsigned char b : guarded->before) ASSERT_EQ(b, 0xA5);
        for (unsigned char b : guarded->after) ASSERT_EQ(b, 0xA5);
        ASSERT_EQ(guarded->state.speaking, 7);
        ASSERT_EQ(guarded->state.stopRequested, 8);
        ASSERT_EQ(guarded->state.cursor, 9);
        ASSERT_LE(guarded->state.readingLength, READING_CAPACITY - 1);
        // Equal lengths mean that no zero lies inside the reading, although the text may hold
        // some, and that one stands right after it.
        ASSERT_EQ(strnlen(guarded->state.reading, READING_CAPACITY),
                  static_cast<size_t>(guarded->state.readingLength));
        // The reading bytes' spans run through the converted text in order: each is that
        // of the byte before (one piece) or starts where it ended.
        const SpeechState& s = guarded->state;
        ASSERT_LE(s.textConverted, std::min<int>(text.size(), MAX_SPOKEN_TEXT));
        // end is where the last piece stopped. Spans of 0 to 1, 0 to 1, 1 to 2 pass, as the first
        // two bytes share a piece and the third starts at its end; a gap or an overlap fails.
        int32_t end = 0;
        for (int32_t i = 0; i < s.readingLength; ++i) {
            ASSERT_LT(s.source[i].start, s.source[i].end) << i;
            if (i > 0 && s.source[i].start == s.source[i - 1].start) {
                ASSERT_EQ(s.source[i].end, s.source[i - 1].end) << i;
                continue;
            }
            ASSERT_EQ(s.source[i].start, end) << i;
            end = s.source[i].end;
        }
        // An empty reading has no last piece to compare with textConverted.
        if (s.readingLength > 0) {
            ASSERT_EQ(end, s.textConverted);
        }
    }
}

TEST(WordIndexRandom, FindsWhatThePlainScanFinds) {
    std::mt19937 rng(777);
    // A small alphabet so that words match often and repeat in several slots.
    const unsigned char alphabet[] = {0x82, 0xA0, 0x41, 0xB1, 0x00};
    auto randomWord = [&](char* field) {
        // The length can equal the whole field, which then has no terminating zero.
        int length = rng() % (WORD_FIELD_SIZE + 1);  // some malformed: empty or too long
        std::memset(field, 0, WORD_FIELD_SIZE);
        // Only the first four values are used here, as a zero would end the word; the text below
        // is drawn from all five.
        for (int i = 0; i < length; ++i) field[i] = static_cast<char>(alphabet[rng() % 4]);
    };
    // One index serves all the rounds, so entries left over from an earlier table would show as a
    // difference.
    WordIndex index;
    WordTable table;
    for (int round = 0; round < 200; ++round) {
        table.Reset();
        // The remainder is at most the capacity minus 14, so filled runs from 14 to the full
        // capacity and some tables may have no empty slot at all.
        int filled = BUILTIN_WORD_COUNT + static_cast<int>(rng() % (WORD_TABLE_CAPACITY - 13));
        for (int slot = BUILTIN_WORD_COUNT; slot < filled && slot < WORD_TABLE_CAPACITY; ++slot) {
            randomWord(table.word[slot]);
            table.reading[slot][0] = rng() % 50 == 0 ? 0 : '\xB1';  // now and then an early end
        }
        // Find works on what the last Refresh took in, so this must come after the table is
        // filled.
        index.Refresh(table);
        unsigned char text[64];
        for (unsigned char& b : text) b = alphabet[rng() % 5];
        size_t size = rng() % sizeof text;
        SCOPED_TRACE(round);
        // p runs two places past the size, so both searches must also agree at the end of the text
        // and behind it.
        for (size_t p = 0; p <= size + 2; ++p)
            ASSERT_EQ(index.Find(text, size, p), FindWordPlain(table, text, size, p)) << p;
    }
}

TEST(WordIndex, RefreshSeesEveryChange) {
    WordTable table;
    table.Reset();
    WordIndex index;
    const unsigned char text[] = "\xB1\xB2";
    index.Refresh(table);
    // The built-in words alone do not match this text, so the result 14 below can only come from
    // the new slot.
    EXPECT_EQ(index.Find(text, 2, 0), -1);
    std::strcpy(table.word[14], "\xB1");
    std::strcpy(table.reading[14], "\xB1");
    index.Refresh(table);
    EXPECT_EQ(index.Find(text, 2, 0), 14);
    // Only the reading is cleared and the word stays in place, because an empty reading is enough
    // to make a slot empty.
    table.reading[14][0] = 0;  // the slot is empty again
    index.Refresh(table);
    EXPECT_EQ(index.Find(text, 2, 0), -1);
}

}  // namespace
