// murmo --unknown: the words of a file read as silence, with count and suggested reading.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "core/Cp932.h"
#include "dictionary/DictionaryTestSupport.h"
#include "gtest/gtest.h"

using namespace dicttest;

namespace {

struct UnknownRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs murmo with args in folder, with env before the command.
UnknownRun Murmo(const ScratchDir& dir, const std::string& args, const std::string& env = "") {
    const std::string err = dir.File("stderr");
    const std::string line = "cd '" + dir.path() +
                             "' && env -u MURMO_DICTIONARY HOME=\"$PWD/home\" "
                             "XDG_DATA_HOME=\"$PWD/home/.local/share\" " +
                             env + " '" + MURMO_BINARY + "' " + args + " 2>'" + err + "'";
    UnknownRun run;
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const std::vector<uint8_t> bytes = ReadBytes(err);
    run.err.assign(bytes.begin(), bytes.end());
    return run;
}

// murmo --unknown on the fixture.
UnknownRun Unknown(const ScratchDir& dir, const std::string& env = "") {
    return Murmo(dir, "--unknown '" + std::string(MURMO_TEST_DATA_DIR) + "/kanji.txt'", env);
}

std::string Sjis(const char* utf8) {
    return cp932::FromUtf8ToCp932(utf8);
}

}  // namespace

// The fixture: 東京都の図書館で本を読む。図書館は静かだ。 / 漢字の本と数字。
// (漢字 and 数字 are built-in words.)
TEST(TerminalUnknownTest, ListsWordCountAndReadingMostFrequentFirst) {
    ScratchDir dir;
    const UnknownRun run = Unknown(dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, Sjis("図書館\t2\tﾄｼｮｶﾝ\n"
                            "本\t2\tﾎﾝ\n"
                            "東京\t1\tﾄｳｷｮｳ\n"
                            "都\t1\tﾄ\n"
                            "読む\t1\tﾖﾑ\n"
                            "静か\t1\tｼｽﾞｶ\n"));
}

TEST(TerminalUnknownTest, RegisteredWordsAreNotListed) {
    ScratchDir dir;
    WriteBytes(dir.File("MURM.DIC"), ImageBuilder()
                                         .Entry(0, Sjis("図書館"), Sjis("ﾄｼｮｶﾝ"))
                                         .Entry(5, Sjis("本"), Sjis("ﾎﾝ"))
                                         .Speed(200)
                                         .Take());
    const UnknownRun run = Unknown(dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Sjis("東京\t1\tﾄｳｷｮｳ\n"
                            "都\t1\tﾄ\n"
                            "読む\t1\tﾖﾑ\n"
                            "静か\t1\tｼｽﾞｶ\n"));
}

// Without MeCab's dictionary the list is made of the runs of unknown characters, with no
// reading, and the reason is told once.
TEST(TerminalUnknownTest, WithoutMeCabTellsOnceAndListsWithoutReadings) {
    ScratchDir dir;
    const UnknownRun run = Unknown(dir, "MURMO_MECAB_DICTIONARY=/nonexistent/mecab-dic");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Sjis("図書館\t2\t\n"
                            "本\t2\t\n"
                            "東京都\t1\t\n"
                            "読\t1\t\n"
                            "静\t1\t\n"));
    const std::string told = "MeCab";
    ASSERT_NE(run.err.find(told), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(told, run.err.find(told) + 1), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("読みの候補なしで続けます"), std::string::npos) << run.err;
}

// --auto-kanji before a speaking mode reads the unknown words with their suggestions;
// without it (or without MeCab) every kanji is two silent steps: the trail bytes 0x73
// of 都 and 0xD9 of 館 are no letter s and no ﾙ.
TEST(TerminalUnknownTest, AutoKanjiSpeaksTheSuggestedReadings) {
    const char* const kSilentKanji = "-\n-\n-\n-\n-\n-\nIDW_NO\n-\n-\n-\n-\n-\n-\n-\n";
    ScratchDir dir;
    const std::string text = Sjis("東京都の図書館");
    WriteBytes(dir.File("text.txt"), std::vector<uint8_t>(text.begin(), text.end()));
    struct Case {
        const char* args;
        const char* env;
        const char* out;
    } cases[] = {
        {"--auto-kanji --steps text.txt", "",
         "IDW_TO\nIDW_U\nIDW_KYO\nIDW_U\nIDW_TO\nIDW_NO\nIDW_TO\nIDW_SHO\nIDW_KA\nIDW_NN\n-\n"},
        {"--steps text.txt", "", kSilentKanji},
        {"--auto-kanji --steps text.txt", "MURMO_MECAB_DICTIONARY=/nonexistent/mecab-dic",
         kSilentKanji},
        // The option names the MeCab dictionary, over the environment.
        {"--mecab-dictionary /nonexistent/mecab-dic --auto-kanji --steps text.txt", "",
         kSilentKanji},
        {"--auto-kanji --mecab-dictionary=/var/lib/mecab/dic/ipadic-utf8 --steps text.txt",
         "MURMO_MECAB_DICTIONARY=/nonexistent/mecab-dic",
         "IDW_TO\nIDW_U\nIDW_KYO\nIDW_U\nIDW_TO\nIDW_NO\nIDW_TO\nIDW_SHO\nIDW_KA\nIDW_NN\n-\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.env) + " " + c.args);
        const UnknownRun run = Murmo(dir, c.args, c.env);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
    const UnknownRun reading = Murmo(dir, "--auto-kanji --reading text.txt");
    EXPECT_EQ(reading.out, Sjis("ﾄｳｷｮｳﾄﾉﾄｼｮｶﾝ"));
    for (const char* args :
         {"--auto-kanji", "--auto-kanji --unknown text.txt", "--auto-kanji --help",
          "--pronounce --unknown text.txt", "--pronounce --pronounce --reading text.txt",
          "--auto-kanji --dict-export x.csv", "--reading text.txt --mecab-dictionary"})
        EXPECT_EQ(Murmo(dir, args).status, 2) << args;
}

// --pronounce, alone or with --auto-kanji in either order; an Aozora Bunko text read with
// --auto-kanji; --unknown does not list a base that has ruby.
TEST(TerminalUnknownTest, PronounceAndAozoraBunkoNotation) {
    ScratchDir dir;
    const std::string text = Sjis("ラーメンは2026円［＃「円」はママ］、小供《こども》は");
    WriteBytes(dir.File("text.txt"), std::vector<uint8_t>(text.begin(), text.end()));
    const struct {
        const char* args;
        const char* out;
    } cases[] = {
        {"--reading text.txt", "ﾗ-ﾒﾝﾊﾆ ｾﾞﾛﾆ ﾛｸ円   円 ﾊﾏﾏ -小供 ｺﾄﾞﾓ ﾊ"},
        {"--pronounce --reading text.txt", "ﾗｱﾒﾝﾜﾆｾﾝﾆｼﾞｭｳﾛｸｴﾝ   円 ﾜﾏﾏ -小供 ｺﾄﾞﾓ ﾜ"},
        {"--auto-kanji --reading text.txt", "ﾗ-ﾒﾝﾊﾆ ｾﾞﾛﾆ ﾛｸｴﾝ-ｺﾄﾞﾓﾊ"},
        {"--auto-kanji --pronounce --reading text.txt", "ﾗｱﾒﾝﾜﾆｾﾝﾆｼﾞｭｳﾛｸｴﾝ-ｺﾄﾞﾓﾜ"},
        {"--pronounce --auto-kanji --reading text.txt", "ﾗｱﾒﾝﾜﾆｾﾝﾆｼﾞｭｳﾛｸｴﾝ-ｺﾄﾞﾓﾜ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const UnknownRun run = Murmo(dir, c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, Sjis(c.out));
    }
    // 小供 has ruby; 円 is unknown (in the text and in the note).
    const UnknownRun unknown = Murmo(dir, "--unknown text.txt");
    EXPECT_EQ(unknown.status, 0) << unknown.err;
    EXPECT_EQ(unknown.out.find(Sjis("小供")), std::string::npos) << unknown.out;
    EXPECT_EQ(unknown.out.substr(0, Sjis("円").size()), Sjis("円")) << unknown.out;
}

// The input is read in pieces of whole lines: a text of many pieces, with and without
// MeCab, lists each word as often as it stands (a base with ruby not at all), in the
// order and with the readings one copy of it gives.
TEST(TerminalUnknownTest, ALongInputIsListedAsItsLinesAre) {
    ScratchDir dir;
    const std::vector<uint8_t> fixture = ReadBytes(std::string(MURMO_TEST_DATA_DIR) + "/kanji.txt");
    const std::string one =
        std::string(fixture.begin(), fixture.end()) + Sjis("\r\n｜雪国《ゆきぐに》の駅。\r\n");
    const int copies = static_cast<int>(3'000'000 / one.size()) + 1;
    std::string many;
    for (int i = 0; i < copies; ++i) many += one;
    WriteBytes(dir.File("one.txt"), std::vector<uint8_t>(one.begin(), one.end()));
    WriteBytes(dir.File("many.txt"), std::vector<uint8_t>(many.begin(), many.end()));
    for (const char* env : {"", "MURMO_MECAB_DICTIONARY=/nonexistent/mecab-dic"}) {
        SCOPED_TRACE(env);
        const UnknownRun single = Murmo(dir, "--unknown one.txt", env);
        ASSERT_EQ(single.status, 0) << single.err;
        ASSERT_EQ(single.out.find(Sjis("雪国")), std::string::npos);
        // Each line of the single list with its count multiplied.
        std::string expected;
        for (size_t at = 0; at < single.out.size();) {
            const size_t end = single.out.find('\n', at);
            const std::string line = single.out.substr(at, end - at);
            const size_t tab = line.find('\t');
            const size_t tab2 = line.find('\t', tab + 1);
            expected += line.substr(0, tab + 1) +
                        std::to_string(std::stoi(line.substr(tab + 1, tab2 - tab - 1)) * copies) +
                        line.substr(tab2) + "\n";
            at = end + 1;
        }
        EXPECT_NE(expected, "");
        const UnknownRun run = Murmo(dir, "--unknown - < many.txt", env);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, expected);
    }
}
