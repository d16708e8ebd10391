// The terminal modes read with the dictionary file of the current folder.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dictionary/DictionaryTestSupport.h"
#include "gtest/gtest.h"

using namespace dicttest;

namespace {
// Runs command in folder and returns its standard output.
std::string RunIn(const std::string& folder, const std::string& command, int* status) {
    std::string line = "cd '" + folder +
                       "' && env -u MURMO_DICTIONARY HOME=\"$PWD/home\" "
                       "XDG_DATA_HOME=\"$PWD/home/.local/share\" " +
                       command;
    std::string output;
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    *status = pclose(pipe);
    return output;
}
}  // namespace

TEST(TerminalDictionaryTest, ReadingUsesTheWordsOfTheFolderDictionary) {
    ScratchDir dir;
    WriteBytes(dir.File("MURM.DIC"), ImageBuilder()
                                         .Entry(0, "\x93\xFA\x96\x7B", "\xC6\xCE\xDD")  // 日本 ﾆﾎﾝ
                                         .Entry(1, "\x8C\xEA", "\xBA\xDE")  // 語 ｺﾞ
                                         .Speed(200)
                                         .Take());
    // 日本語の漢字
    WriteBytes(dir.File("text.txt"),
               {0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA, 0x82, 0xCC, 0x8A, 0xBF, 0x8E, 0x9A});
    int status = -1;
    std::string reading =
        RunIn(dir.path(), std::string("'") + MURMO_BINARY + "' --reading text.txt", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reading, "\xC6\xCE\xDD\xBA\xDE\xC9\xB6\xDD\xBC\xDE");  // ﾆﾎﾝｺﾞﾉｶﾝｼﾞ
}

// The modes that read never create or write the dictionary: a missing one stays missing
// (the built-in words and the default speed serve), and an empty file behind a link
// stays empty.
TEST(TerminalDictionaryTest, ReadingModesNeverWriteTheDictionary) {
    for (const char* mode : {"--reading text.txt", "--steps text.txt", "--wav out.wav text.txt",
                             "--dict-export out.csv"}) {
        SCOPED_TRACE(mode);
        ScratchDir dir;
        WriteBytes(dir.File("text.txt"), {'a'});
        int status = -1;
        RunIn(dir.path(), std::string("'") + MURMO_BINARY + "' " + mode, &status);
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(std::filesystem::exists(dir.File("MURM.DIC")));

        WriteBytes(dir.File("empty"), {});
        std::filesystem::create_symlink(dir.File("empty"), dir.File("MURM.DIC"));
        RunIn(dir.path(), std::string("'") + MURMO_BINARY + "' " + mode, &status);
        EXPECT_EQ(status, 0);  // an empty dictionary is as good as none
        EXPECT_EQ(std::filesystem::file_size(dir.File("empty")), 0u);
    }
}

// The speed of the folder's dictionary paces the rendered steps: one step at 1000 ms
// makes a file of at least a second, at 10 ms one only as long as its sample.
TEST(TerminalDictionaryTest, WavUsesTheSpeedOfTheFolderDictionary) {
    struct Case {
        int32_t speed;
        bool atLeastASecond;
    } cases[] = {{1000, true}, {10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        ScratchDir dir;
        WriteBytes(dir.File("MURM.DIC"), ImageBuilder().Speed(c.speed).Take());
        WriteBytes(dir.File("text.txt"), {0x82, 0xA0});  // あ
        int status = -1;
        RunIn(dir.path(), std::string("'") + MURMO_BINARY + "' --wav out.wav text.txt", &status);
        EXPECT_EQ(status, 0);
        std::vector<uint8_t> wav = ReadBytes(dir.File("out.wav"));
        ASSERT_GT(wav.size(), 44u);
        EXPECT_EQ(wav.size() - 44 >= 8000, c.atLeastASecond) << wav.size();
    }
}

// The terminal finds the dictionary as the window does: the option, the variable, the
// folder's MURM.DIC, else the user's own, which --dict-import creates and --help names.
TEST(TerminalDictionaryTest, TheDictionaryIsFoundWhereItLives) {
    const std::vector<uint8_t> snow =
        ImageBuilder().Entry(0, "\x90\xE1", "\xD5\xB7").Speed(200).Take();  // 雪 ﾕｷ
    ScratchDir dir;
    WriteBytes(dir.File("text.txt"), {0x90, 0xE1});
    WriteBytes(dir.File("named.dic"), snow);
    const std::string murmo = std::string("'") + MURMO_BINARY + "'";
    int status = -1;
    struct Case {
        const char* name;
        std::string command;
    } cases[] = {
        {"--dictionary", murmo + " --dictionary named.dic --reading text.txt"},
        {"--dictionary=", murmo + " --reading text.txt --dictionary=named.dic"},
        {"MURMO_DICTIONARY", "MURMO_DICTIONARY=named.dic " + murmo + " --reading text.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunIn(dir.path(), c.command, &status), "\xD5\xB7");
        EXPECT_EQ(status, 0);
    }
    // The user's own: made by the first writer, in its own folder, and named by --help.
    const std::string own = dir.File("home/.local/share/murmo/MURM.DIC");
    const std::string csv = "\xE9\x9B\xAA,\xEF\xBE\x95\xEF\xBD\xB7\n";  // 雪,ﾕｷ in UTF-8
    WriteBytes(dir.File("in.csv"), std::vector<uint8_t>(csv.begin(), csv.end()));
    // Not there yet: the kanji stays as it is, a silent step.
    EXPECT_EQ(RunIn(dir.path(), murmo + " --reading text.txt", &status), "\x90\xE1");
    EXPECT_FALSE(std::filesystem::exists(dir.File("home/.local/share/murmo")));
    RunIn(dir.path(), murmo + " --dict-import in.csv 2>/dev/null", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(own), snow);
    EXPECT_EQ(RunIn(dir.path(), murmo + " --reading text.txt", &status), "\xD5\xB7");
    const std::string help = RunIn(dir.path(), murmo + " --help", &status);
    EXPECT_NE(help.find(std::filesystem::canonical(own).string()), std::string::npos) << help;
    EXPECT_FALSE(std::filesystem::exists(dir.File("MURM.DIC")));
}
