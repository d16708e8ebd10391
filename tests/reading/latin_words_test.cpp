// Latin words read as words under 「発音どおりに読む」: the reader on small dictionaries of
// our own (tests/reading/data/latin), the readings it places in a text and what the
// conversion makes of them, and what happens when the dictionaries are missing or bad.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ReadingFixture.h"
#include "core/Cp932.h"
#include "reading/AutoKanji.h"
#include "reading/CmuDictionary.h"
#include "reading/LatinWords.h"
#include "reading/LetterToSound.h"
#include "reading/MorphAnalyzer.h"
#include "reading/SkkDictionary.h"
#include "speech/ReadingConverter.h"
#include "speech/WordIndex.h"

namespace {

const std::string kData = std::string(MURMO_TEST_DATA_DIR) + "/latin";

LatinWords::Paths FixturePaths() {
    return {kData + "/SKK-JISYO.L", kData + "/cmu/cmudict-0.4.out",
            kData + "/cmu/cmu_lts_rules.scm"};
}

LatinWords::Paths MissingPaths() {
    return {kData + "/none/SKK-JISYO.L", kData + "/none/cmudict-0.4.out",
            kData + "/none/cmu_lts_rules.scm"};
}

const LatinWords& Fixture() {
    static const LatinWords words(FixturePaths());
    return words;
}

constexpr ReadingChoices kPlain{false, false};
constexpr ReadingChoices kPronounce{false, true};
constexpr ReadingChoices kAutoKanji{true, false};

class LatinWordsTest : public ReadingFixture {
protected:
    // The reading of text (code page 932) through the placed readings and the conversion,
    // without the analyser, so that only the Latin reader places readings.
    std::string Convert(const std::string& text, ReadingChoices choices, SharedLatinWords& latin) {
        return ConvertWith(text, choices, nullptr, &latin);
    }
};

// Each word through the reader, from each source and each way of splitting.
TEST(LatinWordsReader, ReadsWordsFromEachSourceAndSpellsOnlyAcronyms) {
    ASSERT_TRUE(Fixture().Available());
    struct Case {
        const char* word;
        const char* reading;  // UTF-8, half-width
    };
    const Case cases[] = {
        {"Linux", "ﾘﾅｯｸｽ"},     // SKK: the first katakana candidate
        {"server", "ｻｰﾊﾞｰ"},    // SKK
        {"SERVER", "ｻｰﾊﾞｰ"},    // more than five capitals: a word
        {"hello", "ﾊﾛｰ"},       // an annotation after ';' is not read
        {"john", "ｼﾞｮﾝｽﾐｽ"},    // a middle dot is dropped
        {"tokyo", "ﾄｳｷｮｳ"},     // the first candidate in katakana alone
        {"GitHub", "ｷﾞｯﾄﾊﾌﾞ"},  // camelCase: Git Hub
        {"Wi-Fi", "ﾜｲﾌｧｲ"},     // joined: wifi in the CMU dictionary
        {"e-mail", "ｲｰﾒｰﾙ"},    // parts all known: not the CMU email (ax m ey l)
        {"Wi", "ｳｨ"},           // SKK has Wisconsin for wi: the rules read it
        {"iPhone", "ｱｲﾌｫｰﾝ"},   // i Phone: a letter, then the CMU word
        {"caltech", "ｷｬﾙﾃｯｸ"},  // the CMU key's case does not matter
        {"NASA", "ﾅｻ"},         // capitals the CMU dictionary says as a word
        {"RAM", "ﾗﾑ"},
        {"USB", "ﾕｰｴｽﾋﾞｰ"},             // the CMU dictionary spells it: letters
        {"IBM", "ｱｲﾋﾞｰｴﾑ"},             // SKK's expansion is not read for capitals
        {"NHK", "ｴﾇｴｲﾁｹｰ"},             // in no dictionary
        {"nth", "ｴﾇﾃｨｰｴｲﾁ"},            // no vowel
        {"WXYZ", "ﾀﾞﾌﾞﾘｭｰｴｯｸｽﾜｲｾﾞｯﾄ"},  // letter names as they are said
        {"blick", "ﾌﾞﾘｯｸ"},             // the rules: c before k is silent
        {"cedex", "ｾﾃﾞｯｸｽ"},            // the rules: c before e is s, x two phonemes
        {"zomp", "ｻﾞﾝﾌﾟ"},              // m before p
        {"HTMLServer", "ｴｲﾁﾃｨｰｴﾑｴﾙｻｰﾊﾞｰ"},
        {"don't", "ﾀﾞﾝﾄ"},  // an apostrophe joins, the rules read both parts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(Fixture().Reading(c.word), Sjis(c.reading));
    }
}

// The whole path: placed readings, then the conversion (which writes ｰ as its vowel).
TEST_F(LatinWordsTest, TextIsReadWithItsLatinWordsAsWords) {
    SharedLatinWords latin(FixturePaths());
    struct Case {
        const char* text;
        const char* reading;
    };
    const Case cases[] = {
        {"Linuxのserverでfileを開く", "ﾘﾅｯｸｽﾉｻｱﾊﾞｱﾃﾞﾌｧｲﾙｦ開ｸ"},
        {"ＧｉｔＨｕｂとWi-FiとＷｉ－Ｆｉ", "ｷﾞｯﾄﾊﾌﾞﾄﾜｲﾌｧｲﾄﾜｲﾌｧｲ"},  // full-width letters too
        {"USBとNHK", "ﾕｳｴｽﾋﾞｲﾄｴﾇｴｲﾁｹｴ"},
        {"MP3の", "ｴﾑﾋﾟｲｽﾘｲﾉ"},  // a digit after capitals is said with them
        {"ＭＰ４と", "ｴﾑﾋﾟｲﾌｫｵﾄ"},
        {"A4の", "ｴｴﾖﾝﾉ"},  // after one letter, the digits' own names
        {"MP34と", "ｴﾑﾋﾟｲｻﾝﾖﾝﾄ"},
        {"blick!", "ﾌﾞﾘｯｸ--"},  // a sentence end pauses two steps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Convert(Sjis(c.text), kPronounce, latin), Sjis(c.reading));
    }
}

// With the analyser, its reading of exactly a Latin word stays (ＴＶ テレビ); the reader
// reads the others, in text order with the analyser's other readings.
TEST_F(LatinWordsTest, TheAnalysersReadingOfAWordStays) {
    static const MorphAnalyzer analyzer;
    if (!analyzer.Available()) GTEST_SKIP() << analyzer.Error();
    SharedLatinWords latin(FixturePaths());
    const std::string text = Sjis("ＴＶとLinuxは東京のserverへ");
    const ReadingAids aids = AutomaticReadings(text, *m_table, &analyzer, {true, true}, &latin);
    for (size_t i = 1; i < aids.suggested.size(); ++i)
        EXPECT_LE(aids.suggested[i - 1].end, aids.suggested[i].start);
    ConvertTextToReading(*m_state, *m_table, m_index, text.data(), text.size(), &aids);
    EXPECT_EQ(std::string(m_state->reading, static_cast<size_t>(m_state->readingLength)),
              Sjis("ﾃﾚﾋﾞﾄﾘﾅｯｸｽﾜﾄｳｷｮｳﾉｻｱﾊﾞｱｴ"));
}

TEST_F(LatinWordsTest, RegisteredWordsWinAndOtherModesSpellAsBefore) {
    SharedLatinWords latin(FixturePaths());
    AddUserWord("Linux", "ﾘﾇｸｽ");
    EXPECT_EQ(Convert(Sjis("Linuxとserver"), kPronounce, latin), Sjis("ﾘﾇｸｽﾄｻｱﾊﾞｱ"));
    // A word the table reads part of is left whole to the table and the spelling.
    SetUp();
    AddUserWord("Hub", "ﾊﾌﾞﾊﾌﾞ");
    EXPECT_EQ(Convert(Sjis("GitHub"), kPronounce, latin), Sjis("ｼﾞｲｱｲﾃｨｲﾊﾌﾞﾊﾌﾞ"));
    // Without 「発音どおりに読む」 letters are spelt as the plain reading spells them, and
    // the dictionaries are not even read.
    SharedLatinWords unread(FixturePaths());
    for (const ReadingChoices choices : {kPlain, kAutoKanji}) {
        SetUp();
        EXPECT_EQ(Convert(Sjis("server"), choices, unread), Sjis("ｴｽｲｲｱｱﾙﾌﾞｲｲｲｱｱﾙ"));
    }
    EXPECT_FALSE(unread.Loaded());
}

TEST_F(LatinWordsTest, DictionariesAreReadAtTheFirstLatinWordOnly) {
    SharedLatinWords latin(FixturePaths());
    Convert(Sjis("日本語だけの文"), kPronounce, latin);
    EXPECT_FALSE(latin.Loaded());
    Convert(Sjis("日本語とserver"), kPronounce, latin);
    EXPECT_TRUE(latin.Loaded());
    EXPECT_EQ(latin.TakeNotice(), "");
}

TEST_F(LatinWordsTest, WithoutThePackagesLettersAreSpeltAndTheUserToldOnce) {
    SharedLatinWords latin(MissingPaths());
    EXPECT_EQ(Convert(Sjis("Linuxの"), kPronounce, latin), Sjis("ｴﾙｱｲｴﾇﾕｳｴｯｸｽﾉ"));
    const std::string note = latin.TakeNotice();
    EXPECT_NE(note.find("skkdic"), std::string::npos);
    EXPECT_NE(note.find("festlex-cmu"), std::string::npos);
    Convert(Sjis("serverの"), kPronounce, latin);
    EXPECT_EQ(latin.TakeNotice(), "");
}

// A very long word is read by the rules in time linear in its length; the conversion
// gets a reading of it, never a hang or a crash.
TEST_F(LatinWordsTest, AHugeWordIsRead) {
    SharedLatinWords latin(FixturePaths());
    std::string word;
    for (int i = 0; i < 10000; ++i) word += "blick"[i % 5];
    EXPECT_GT(Fixture().Reading(word).size(), 5000u);
    // As much as is spoken, through the conversion.
    word.resize(MAX_SPOKEN_TEXT);
    EXPECT_EQ(Convert(word, kPronounce, latin).substr(0, 10), Sjis("ﾌﾞﾘｯｸﾌﾞﾘｯｸ"));
    // Capitals and camelCase alike.
    std::string camel;
    for (int i = 0; i < 2000; ++i) camel += i % 2 ? "Ab" : "CD";
    EXPECT_FALSE(Fixture().Reading(camel).empty());
}

// Missing, empty and corrupt files: fewer words, never a failure.
TEST(LatinWordsFiles, BadFilesGiveFewerWords) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"binary", std::string("\0\xff\x80(\"\x01 /\xa5", 10)},
        {"cut in an entry", "server /\xa5\n(\"x\" nil (((s er"},
        {"odd EUC-JP", "server /\xa5\xb5\xa1/\n"},
        {"unbalanced", std::string(100000, '(')},
        {"deep tree", "(a " + std::string(5000, '(') + "n.name is e)"},
        {"cut tree", "(set! cmu_lts_rules '((a ((n.name is r) (((aa1 1) aa1))"},
        {"closing first", std::string(1000, ')') + "(\"x\" nil ((( 9) 9)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SkkDictionary skk(c.bytes);
        EXPECT_EQ(skk.Reading("server"), "");
        const CmuDictionary cmu(c.bytes);
        EXPECT_TRUE(cmu.Phones("x").empty());
        const LetterToSound rules(c.bytes);
        EXPECT_TRUE(rules.Empty());
        const LatinWords words(SkkDictionary(c.bytes), CmuDictionary(c.bytes),
                               LetterToSound(c.bytes));
        const std::string server = words.Reading("server");
        EXPECT_TRUE(server.empty() || server == Sjis("ｴｽｲｰｱｰﾙﾌﾞｲｲｰｱｰﾙ")) << server;
    }
    // A rules file cut after its first letters keeps them, read at once or by letter.
    const LetterToSound cut("(set! r '((a (((ae1 1) ae1))) (b (((b 1) b))) (c ((n.name");
    EXPECT_EQ(cut.Phones("abc").size(), 2u);
    const LetterToSound byLetter(
        DataFile("(set! r '(\n(a\n (((ae1 1) ae1)))\n(c\n ((n.name\n(b\n (((b 1) b)))\n"));
    EXPECT_EQ(byLetter.Phones("abc").size(), 2u);
    // A folder, a device: not a dictionary.
    EXPECT_FALSE(LatinWords({kData, "/dev/zero", kData + "/cmu"}).Available());
}

// murmo --pronounce --reading tells once on standard error when the packages are missing.
TEST(LatinWordsTerminal, MissingPackagesAreToldOnStandardError) {
    const std::filesystem::path dir = std::filesystem::path(std::getenv("HOME")) / "latin";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "text.txt", std::ios::binary) << Sjis("Linuxとserver");
    const std::string command = "cd '" + dir.string() +
                                "' && MURMO_SKK_DICTIONARY=none MURMO_CMU_DICTIONARY=none '" +
                                MURMO_BINARY + "' --pronounce --reading text.txt >out 2>err";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto slurp = [&](const char* name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    EXPECT_EQ(slurp("out"), Sjis("ｴﾙｱｲｴﾇﾕｳｴｯｸｽﾄｴｽｲｲｱｱﾙﾌﾞｲｲｲｱｱﾙ"));
    const std::string err = slurp("err");
    EXPECT_NE(err.find("skkdic"), std::string::npos);
    EXPECT_EQ(err.find("skkdic"), err.rfind("skkdic")) << err;  // once
}

// The packages' own files, when installed: their format as this reader expects it.
TEST(LatinWordsPackages, ReadTheInstalledDictionaries) {
    const LatinWords::Paths paths = {"/usr/share/skk/SKK-JISYO.L",
                                     "/usr/share/festival/dicts/cmu/cmudict-0.4.out",
                                     "/usr/share/festival/dicts/cmu/cmu_lts_rules.scm"};
    for (const std::string& path : {paths.skk, paths.cmu, paths.cmuRules})
        if (!std::filesystem::exists(path))
            GTEST_SKIP() << path << " is missing: install skkdic and festlex-cmu";
    const LatinWords words(paths);
    EXPECT_EQ(words.Reading("Linux"), Sjis("ﾘﾅｯｸｽ"));
    EXPECT_EQ(words.Reading("server"), Sjis("ｻｰﾊﾞｰ"));
    EXPECT_EQ(words.Reading("Wi-Fi"), Sjis("ﾜｲﾌｧｲ"));
    EXPECT_EQ(words.Reading("USB"), Sjis("ﾕｰｴｽﾋﾞｰ"));
    EXPECT_EQ(words.Reading("NASA"), Sjis("ﾅｻ"));
    // In neither dictionary: the rules give a word, not letters.
    EXPECT_EQ(words.Reading("blorptastic"), Sjis("ﾌﾞﾙﾌﾟﾀｽﾃｨｯｸ"));
    std::string huge(10000, 'a');
    for (size_t i = 0; i < huge.size(); i += 3) huge[i] = "bcdfghklmnprst"[i % 14];
    EXPECT_FALSE(words.Reading(huge).empty());
}

}  // namespace
