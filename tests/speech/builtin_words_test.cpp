/*
 * Checks the word table as Reset leaves it and the conversion of Japanese text with it, writing
 * the texts and readings in UTF-8 and comparing them in code page 932. The table tests settle
 * which words the slots hold and where a scan ends. The conversion tests then run sample texts
 * with the built-in words, and all the hiragana and their katakana without any words.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/Cp932.h"
#include "speech/ReadingConverter.h"
#include "speech/WordIndex.h"

namespace {

std::string Sjis(const char* utf8) {
    return cp932::FromUtf8ToCp932(utf8);
}

TEST(BuiltinWords, AreTheCodePage932FormsOfTheirTexts) {
    // The row number is the slot number, so the order matters. A row too many does not compile,
    // while a built-in word added without a row here leaves null pointers in the last pair.
    const char* const expected[BUILTIN_WORD_COUNT][2] = {
        {"は、", "ﾜ､"},           {"数字", "ｽｳｼﾞ"},
        {"漢字", "ｶﾝｼﾞ"},         {"記号", "ｷｺﾞｳ"},
        {"単語登録", "ﾀﾝｺﾞﾄｳﾛｸ"}, {"入力", "ﾆｭｳﾘｮｸ"},
        {"全角文字", "ｾﾞﾝｶｸﾓｼﾞ"}, {"喋", "ｼｬﾍﾞ"},
        {"この度", "ｺﾉﾀﾋﾞ"},      {"Win95", "ｳｨﾝ､ｷｭｳｼﾞｭｳｺﾞ"},
        {"今度", "ｺﾝﾄﾞ"},         {"入出力", "ﾆｭｳｼｭﾂﾘｮｸ"},
        {"利用", "ﾘﾖｳ"},          {"場合", "ﾊﾞｱｲ"},
    };
    WordTable table;
    table.Reset();
    for (int slot = 0; slot < BUILTIN_WORD_COUNT; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(table.word[slot], Sjis(expected[slot][0]));
        EXPECT_EQ(table.reading[slot], Sjis(expected[slot][1]));
    }
}

TEST(BuiltinWords, ScanOfTheStartUpTableEndsAtSlot14) {
    WordTable table;
    table.Reset();
    int slot = 0;
    while (slot < WORD_TABLE_CAPACITY && !table.IsEmptySlot(slot)) ++slot;
    EXPECT_EQ(slot, BUILTIN_WORD_COUNT);
    // Every built-in word is found in its own slot.
    for (int s = 0; s < BUILTIN_WORD_COUNT; ++s) {
        const auto* word = reinterpret_cast<const unsigned char*>(table.word[s]);
        // The first matching slot wins, so this also shows that no built-in word begins with one
        // from an earlier slot.
        EXPECT_EQ(FindWordPlain(table, word, std::strlen(table.word[s]), 0), s);
    }
}

struct TextCase {
    const char* text;
    const char* reading;
};

// The same cases as written in Japanese, through the codec.
TEST(ReadingOfJapaneseText, MatchesTheRules) {
    // In Win95と９５ the first five bytes match a built-in word as a whole, while the full-width
    // digits match none and are read one by one, with a space after ｺﾞ. In the line above it は、
    // becomes ﾜ､ because the word is tried before the rules for は and the comma.
    const TextCase cases[] = {
        {"かな", "ｶﾅ"},
        {"がっこう", "ｶﾞｯｺｳ"},
        {"ヴァ", "ｳﾞｧ"},
        {"ゐ", "ｲ"},
        {"ヶ", " "},
        {"ラーメン", "ﾗ-ﾒﾝ"},
        {"、。！", "-- "},
        {"ABCａｂｃ", "ｴｲﾋﾞｲｼｲｴｲﾋﾞｲｼｲ"},
        {"漢字の入力は、この度", "ｶﾝｼﾞﾉﾆｭｳﾘｮｸﾜ､ｺﾉﾀﾋﾞ"},
        {"Win95と９５", "ｳｨﾝ､ｷｭｳｼﾞｭｳｺﾞﾄｷｭｳｺﾞ "},
        {"ぁぃぅぇぉゃゅょっ", "ｧｨｩｪｫｬｭｮｯ"},
        {"ァィゥェォャュョッヲ", "ｧｨｩｪｫｬｭｮｯｦ"},
        {"ゎヮゑヱヰ", "ﾜﾜｴｴｲ"},
        {"ガギグゲゴパピプペポ", "ｶﾞｷﾞｸﾞｹﾞｺﾞﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"},
    };
    WordTable table;
    table.Reset();
    WordIndex index;
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        SpeechState state{};
        std::string text = Sjis(c.text);
        ConvertTextToReading(state, table, index, text.data(), text.size());
        // Built from the stored length, so a wrong readingLength fails the comparison too.
        EXPECT_EQ(std::string(state.reading, state.readingLength), Sjis(c.reading));
    }
}

// Every hiragana and katakana the rules convert gives exactly the codec's half-width
// form of the same kana (NFKC-style), apart from the kana that have none.
TEST(ReadingOfJapaneseText, EveryKanaAgreesWithTheCodec) {
    const char* const hiragana =
        "ぁあぃいぅうぇえぉおかがきぎくぐけげこごさざしじすずせぜそぞただちぢっつづてでとど"
        "なにぬねのはばぱひびぴふぶぷへべぺほぼぽまみむめもゃやゅゆょよらりるれろゎわゐゑをん";
    const char* const halfWidth =
        "ｧｱｨｲｩｳｪｴｫｵｶｶﾞｷｷﾞｸｸﾞｹｹﾞｺｺﾞｻｻﾞｼｼﾞｽｽﾞｾｾﾞｿｿﾞﾀﾀﾞﾁﾁﾞｯﾂﾂﾞﾃﾃﾞﾄﾄﾞ"
        "ﾅﾆﾇﾈﾉﾊﾊﾞﾊﾟﾋﾋﾞﾋﾟﾌﾌﾞﾌﾟﾍﾍﾞﾍﾟﾎﾎﾞﾎﾟﾏﾐﾑﾒﾓｬﾔｭﾕｮﾖﾗﾘﾙﾚﾛﾜﾜｲｴｦﾝ";
    WordTable table;
    table.Reset();
    WordIndex index;
    // An empty reading marks a slot as empty, and the scan ends there, so clearing slot 0 also
    // hides the built-in words after it.
    table.reading[0][0] = 0;  // no dictionary at all
    std::string text = Sjis(hiragana);
    ASSERT_EQ(text.size(), 2u * 83);
    SpeechState state{};
    ConvertTextToReading(state, table, index, text.data(), text.size());
    EXPECT_EQ(std::string(state.reading, state.readingLength), Sjis(halfWidth));
    // The katakana run holds the same sounds in the same order.
    std::string katakana;
    for (size_t i = 0; i < text.size(); i += 2) {
        std::u16string k = cp932::Decode(text.substr(i, 2));
        // In Unicode each of these katakana lies 0x60 above its hiragana: か is U+304B and カ is
        // U+30AB. The step is made on the decoded character because code page 932 has a gap at
        // 0x837F inside its katakana.
        k[0] = static_cast<char16_t>(k[0] + 0x60);
        katakana += cp932::Encode(k);
    }
    state = {};
    ConvertTextToReading(state, table, index, katakana.data(), katakana.size());
    EXPECT_EQ(std::string(state.reading, state.readingLength), Sjis(halfWidth));
}

}  // namespace
