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

// Runs murmo --unknown on the fixture in folder, with env before the command.
UnknownRun Unknown(const ScratchDir& dir, const std::string& env = "") {
    const std::string fixture = std::string(MURMO_TEST_DATA_DIR) + "/kanji.txt";
    const std::string err = dir.File("stderr");
    const std::string line = "cd '" + dir.path() + "' && " + env + " '" + MURMO_BINARY +
                             "' --unknown '" + fixture + "' 2>'" + err + "'";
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
    const UnknownRun run = Unknown(dir, "MECABRC=/nonexistent/mecabrc");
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
