// The dictionary as CSV: what import accepts and refuses, and export's lines.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/Cp932.h"
#include "reading/DictionaryCsv.h"

namespace {

std::string Sjis(const char* utf8) {
    return cp932::FromUtf8ToCp932(utf8);
}

void Put(DictionaryImage& image, int r, const std::string& word, const std::string& reading) {
    std::memcpy(image.Record(r) + DICTIONARY_WORD_OFFSET, word.data(), word.size());
    std::memcpy(image.Record(r) + DICTIONARY_READING_OFFSET, reading.data(), reading.size());
}

TEST(DictionaryCsvTest, ImportRefusesWhatARecordCannotHoldOrSpeak) {
    auto existing = std::make_unique<DictionaryImage>();
    std::memset(existing->bytes, 0, sizeof existing->bytes);
    Put(*existing, 7, Sjis("山"), Sjis("ﾔﾏ"));
    const std::string csv =
        "東京,ﾄｳｷｮｳ\r\n"              // 1 taken
        "\n"                          // 2 empty: skipped
        "東京,ﾄｳｷｮｳ\n"                // 3 duplicate of line 1
        "山,ｻﾝ\n"                     // 4 in the dictionary already
        "長すぎる単語です,ｱ\n"        // 5 word too long
        "本,ﾎﾝﾎﾝﾎﾝﾎﾝﾎﾝﾎﾝﾎﾝﾎﾝﾎﾝﾎﾝﾎ\n"  // 6 reading too long (21 bytes)
        "川,kawa\n"                   // 7 not kana
        "紙,ｰｰ\n"                     // 8 nothing to speak
        "単 語,ﾀﾝｺﾞ\n"                // 9 a space
        "一つだけ\n"                  // 10 one field
        "\"語,\",ｺﾞ\n"                // 11 quoted comma: taken
        "\"開いた,ｱ\n"                // 12 open quote
        "☃,ﾕｷ\n"                      // 13 no code page 932 form
        ",ｱ\n"                        // 14 no word
        "森,ﾓﾘ";                      // 15 last line without its end: taken
    const CsvImport parsed = ParseDictionaryCsv(csv, *existing);
    EXPECT_EQ(parsed.encoding, CsvEncoding::Utf8);
    ASSERT_EQ(parsed.entries.size(), 3u);
    EXPECT_EQ(parsed.entries[0].word, Sjis("東京"));
    EXPECT_EQ(parsed.entries[0].reading, Sjis("ﾄｳｷｮｳ"));
    EXPECT_EQ(parsed.entries[1].word, Sjis("語,"));
    EXPECT_EQ(parsed.entries[2].word, Sjis("森"));
    std::vector<int> lines;
    for (const CsvRefusal& r : parsed.refused) lines.push_back(r.line);
    EXPECT_EQ(lines, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14}));
    EXPECT_EQ(parsed.refused[0].reason, "1 行目と同じ語です");
    EXPECT_EQ(parsed.refused[1].reason, "辞書にすでにある語です");
    EXPECT_EQ(parsed.refused[2].reason, "語が長すぎます (8 バイトまで)");
    EXPECT_EQ(parsed.refused[3].reason, "読みが長すぎます (20 バイトまで)");
    EXPECT_EQ(parsed.refused[4].reason, "読みはかなで書きます");
    EXPECT_EQ(parsed.refused[5].reason, "読みにしゃべれる音がありません");
}

// Readings in hiragana or full-width katakana are stored in half-width katakana, as the
// registration dialog stores them; what is no kana is still refused.
TEST(DictionaryCsvTest, ImportTurnsKanaReadingsIntoHalfWidthKatakana) {
    auto empty = std::make_unique<DictionaryImage>();
    std::memset(empty->bytes, 0, sizeof empty->bytes);
    struct Case {
        const char* name;
        std::string csv;
        const char* reading;  // stored (UTF-8); nullptr: refused
        const char* reason;
    } cases[] = {
        {"hiragana", "夏目漱石,なつめそうせき\n", "ﾅﾂﾒｿｳｾｷ", ""},
        {"full-width katakana; the long sign as the conversion writes it", "珈琲,コーヒー\n",
         "ｺ-ﾋ-", ""},
        {"voiced and small", "学級,がっきゅう\n", "ｶﾞｯｷｭｳ", ""},
        {"mixed with half-width", "東京,とうｷｮｳ\n", "ﾄｳｷｮｳ", ""},
        {"code page 932 file", Sjis("夏目,なつめ\n"), "ﾅﾂﾒ", ""},
        {"half-width over 20 bytes once converted", "本,ぱぱぱぱぱぱぱぱぱぱぱ\n", nullptr,
         "読みが長すぎます (20 バイトまで)"},
        {"kana with a kanji", "本,ほ本\n", nullptr, "読みはかなで書きます"},
        {"empty reading", "本,\n", nullptr, "読みがありません"},
        {"quoted empty reading", "本,\"\"\n", nullptr, "読みがありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvImport parsed = ParseDictionaryCsv(c.csv, *empty);
        if (c.reading) {
            ASSERT_EQ(parsed.entries.size(), 1u);
            EXPECT_EQ(parsed.entries[0].reading, Sjis(c.reading));
            EXPECT_TRUE(parsed.refused.empty());
        } else {
            EXPECT_TRUE(parsed.entries.empty());
            ASSERT_EQ(parsed.refused.size(), 1u);
            EXPECT_EQ(parsed.refused[0].reason, c.reason);
        }
    }
}

TEST(DictionaryCsvTest, EncodingIsFoundAndExportQuotesWhatNeedsIt) {
    auto image = std::make_unique<DictionaryImage>();
    std::memset(image->bytes, 0, sizeof image->bytes);
    Put(*image, 0, Sjis("東京"), Sjis("ﾄｳｷｮｳ"));
    Put(*image, 2, Sjis("\"a,"), Sjis("ｱ"));
    Put(*image, 3, Sjis("語"), "");  // no reading: not an entry
    image->SetSpeed(300);
    const std::string utf8 = ExportDictionaryCsv(*image, CsvEncoding::Utf8);
    EXPECT_EQ(utf8, "東京,ﾄｳｷｮｳ\n\"\"\"a,\",ｱ\n");
    const std::string sjis = ExportDictionaryCsv(*image, CsvEncoding::Cp932);
    EXPECT_EQ(sjis, Sjis("東京,ﾄｳｷｮｳ\n\"\"\"a,\",ｱ\n"));

    auto empty = std::make_unique<DictionaryImage>();
    std::memset(empty->bytes, 0, sizeof empty->bytes);
    for (const std::string& csv : {utf8, sjis, "\xEF\xBB\xBF" + utf8}) {
        const CsvImport parsed = ParseDictionaryCsv(csv, *empty);
        EXPECT_EQ(parsed.encoding,
                  &csv == &sjis || csv == sjis ? CsvEncoding::Cp932 : CsvEncoding::Utf8);
        ASSERT_EQ(parsed.entries.size(), 2u);
        EXPECT_EQ(parsed.entries[0].word, Sjis("東京"));
        EXPECT_EQ(parsed.entries[1].word, Sjis("\"a,"));
        EXPECT_TRUE(parsed.refused.empty());
    }
}

}  // namespace

namespace {

std::vector<int> RefusedLines(const CsvImport& parsed) {
    std::vector<int> lines;
    for (const CsvRefusal& r : parsed.refused) lines.push_back(r.line);
    return lines;
}

}  // namespace

// The encoding is the file's: a UTF-8 file with one bad byte stays UTF-8 and refuses
// only the line that holds it, saying why; code page 932 text is not taken for UTF-8
// because a few of its pairs happen to be valid UTF-8.
TEST(DictionaryCsvTest, EncodingIsDecidedForTheFileAndBadBytesAreRefusedByLine) {
    auto empty = std::make_unique<DictionaryImage>();
    std::memset(empty->bytes, 0, sizeof empty->bytes);
    struct Case {
        const char* name;
        std::string csv;
        CsvEncoding encoding;
        size_t entries;
        std::vector<int> refused;
        const char* reason;  // of the first refusal
    } cases[] = {
        {"UTF-8 with one bad byte",
         "雨,ｱﾒ\n雪,ﾕ\xFFｷ\n山,ﾔﾏ\n",
         CsvEncoding::Utf8,
         2,
         {2},
         "UTF-8 として読めないバイト 0xFF があります"},
        {"code page 932 with a pair valid as UTF-8",
         Sjis("雪,ﾕｷ\n学校,ｶﾞｯｺｳ\n"),
         CsvEncoding::Cp932,
         2,
         {},
         ""},
        {"a byte that is no character in a reading",
         Sjis("雪,ﾕ") + "\xFE" + Sjis("\n山,ﾔﾏ\n"),
         CsvEncoding::Cp932,
         1,
         {1},
         "読みにコードページ 932 の文字ではないバイト 0xFE があります"},
        {"a lone lead byte as a word",
         Sjis("雪,ﾕｷ\n") + "\x90,\xB1\n",
         CsvEncoding::Cp932,
         1,
         {2},
         "語にコードページ 932 の文字ではないバイト 0x90 があります"},
        {"a control character",
         "雨,ｱ\x01ﾒ\n",
         CsvEncoding::Utf8,
         0,
         {1},
         "読みに制御文字 0x01 があります"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvImport parsed = ParseDictionaryCsv(c.csv, *empty);
        EXPECT_EQ(parsed.encoding, c.encoding);
        EXPECT_EQ(parsed.entries.size(), c.entries);
        EXPECT_EQ(RefusedLines(parsed), c.refused);
        if (!parsed.refused.empty()) {
            EXPECT_EQ(parsed.refused[0].reason, c.reason);
        }
    }
}

// CR LF, CR and LF all end a line, in one file too.
TEST(DictionaryCsvTest, EveryLineEndEndsALine) {
    auto empty = std::make_unique<DictionaryImage>();
    std::memset(empty->bytes, 0, sizeof empty->bytes);
    for (const std::string csv :
         {"雨,ｱﾒ\r雪,ﾕｷ\r山,ﾔﾏ", "雨,ｱﾒ\r\n雪,ﾕｷ\r\n山,ﾔﾏ\r\n", "雨,ｱﾒ\n雪,ﾕｷ\r山,ﾔﾏ\r\n"}) {
        const CsvImport parsed = ParseDictionaryCsv(csv, *empty);
        ASSERT_EQ(parsed.entries.size(), 3u) << csv;
        EXPECT_EQ(parsed.entries[2].word, Sjis("山"));
        EXPECT_TRUE(parsed.refused.empty());
    }
}
