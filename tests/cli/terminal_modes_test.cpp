#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Cp932.h"
#include "core/SystemReason.h"
#include "dictionary/DictionaryTestSupport.h"
#include "speech/VoiceSample.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs murmo with arguments (already quoted for the shell) in a folder with no
// dictionary file, so that the default speed of 200 ms holds.
class TerminalModesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("murmo_terminal_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // driver: SDL's audio driver; "dummy" takes every sample and plays nothing.
    Result Murmo(const std::string& args, const std::string& stdinFile = "",
                 const std::string& driver = "dummy") {
        const fs::path out = m_dir / "stdout", err = m_dir / "stderr";
        std::string command = "cd '" + m_dir.string() +
                              "' && env -u MURMO_DICTIONARY HOME=\"$PWD/home\" "
                              "XDG_DATA_HOME=\"$PWD/home/.local/share\" SDL_AUDIODRIVER=" +
                              driver + " '" + MURMO_BINARY + "' " + args + " >'" + out.string() +
                              "' 2>'" + err.string() + "' <" +
                              (stdinFile.empty() ? "/dev/null" : stdinFile);
        int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(out), ReadAll(err)};
    }

    fs::path m_dir;
};

const std::string kFixture = std::string(MURMO_TEST_DATA_DIR) + "/gakkou.txt";

// がっこう、ラーメン。Win95 and a line end.
const std::vector<std::string> kFixtureSteps = {
    "IDW_GA", "-",      "IDW_KO", "IDW_U",   "IDW_S",  "IDW_RA", "IDW_S",
    "IDW_ME", "IDW_NN", "IDW_S",  "IDW_UXI", "IDW_NN", "-",      "IDW_KYU",
    "IDW_U",  "IDW_JU", "IDW_U",  "IDW_GO",  "-",
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(TerminalModesTest, StepsOfAFile) {
    Result run = Murmo("--steps '" + kFixture + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out), kFixtureSteps);
    // The same from standard input.
    EXPECT_EQ(Murmo("--steps", kFixture).out, run.out);
    EXPECT_EQ(Murmo("--steps -", kFixture).out, run.out);
}

TEST_F(TerminalModesTest, ReadingIsTheRawBytes) {
    Result run = Murmo("--reading '" + kFixture + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    // ｶﾞｯｺｳ-ﾗ-ﾒﾝ-ｳｨﾝ､ｷｭｳｼﾞｭｳｺﾞ CR LF
    EXPECT_EQ(run.out,
              "\xB6\xDE\xAF\xBA\xB3-\xD7-\xD2\xDD-"
              "\xB3\xA8\xDD\xA4\xB7\xAD\xB3\xBC\xDE\xAD\xB3\xBA\xDE\r\n");
}

TEST_F(TerminalModesTest, OnlyTheFirst4000BytesAreSpoken) {
    const fs::path big = m_dir / "big.txt";
    std::ofstream(big, std::ios::binary) << std::string(4000, '\xB1') << "ABC";
    Result run = Murmo("--reading '" + big.string() + "'");
    EXPECT_EQ(run.out, std::string(4000, '\xB1'));
}

uint32_t Le(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
    return v;
}

TEST_F(TerminalModesTest, WavHasOneSamplePerStepAtSpeedSpacing) {
    Result run = Murmo("--wav out.wav '" + kFixture + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string wav = ReadAll(m_dir / "out.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(Le(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le(wav, 16, 4), 16u);
    EXPECT_EQ(Le(wav, 20, 2), 1u);     // PCM
    EXPECT_EQ(Le(wav, 22, 2), 1u);     // mono
    EXPECT_EQ(Le(wav, 24, 4), 8000u);  // rate
    EXPECT_EQ(Le(wav, 28, 4), 8000u);  // bytes per second
    EXPECT_EQ(Le(wav, 32, 2), 1u);
    EXPECT_EQ(Le(wav, 34, 2), 8u);
    EXPECT_EQ(wav.substr(36, 4), "data");
    const uint32_t n = Le(wav, 40, 4);
    ASSERT_EQ(wav.size(), 44u + n + (n & 1));
    const std::string pcm = wav.substr(44, n);

    // Step k (from 1) starts at k * 200 ms = k * 1600 samples and sounds until the next
    // sample starts; silent steps cut nothing off.
    const size_t tick = 1600;
    size_t expectedEnd = tick * kFixtureSteps.size();  // the last (silent) tick
    size_t lastStart = 0, lastLength = 0;
    int sampled = 0;
    for (size_t i = 0; i < kFixtureSteps.size(); ++i) {
        const VoiceSample* sample = FindVoiceSample(kFixtureSteps[i].c_str());
        const uint8_t* data;
        size_t count;
        int rate;
        if (kFixtureSteps[i] == "-" || sample == nullptr ||
            !VoicePcm(*sample, &data, &count, &rate))
            continue;
        ASSERT_EQ(rate, 8000);
        const size_t start = tick * (i + 1);
        // Up to the next sample's start (at least one tick later).
        const size_t heard = std::min(count, tick);
        SCOPED_TRACE(kFixtureSteps[i]);
        ASSERT_LE(start + heard, pcm.size());
        EXPECT_EQ(pcm.compare(start, heard, reinterpret_cast<const char*>(data), heard), 0);
        lastStart = start;
        lastLength = count;
        ++sampled;
    }
    if (sampled > 0) expectedEnd = std::max(expectedEnd, lastStart + lastLength);
    EXPECT_EQ(pcm.size(), expectedEnd);
    // Before the first step there is one interval of silence.
    EXPECT_EQ(pcm.substr(0, tick), std::string(tick, '\x80'));
}

TEST_F(TerminalModesTest, EmptyTextSpeaksOneSilentStep) {
    EXPECT_EQ(Murmo("--steps").out, "-\n");
    Result speak = Murmo("--speak");
    EXPECT_EQ(speak.status, 0) << speak.err;
    Result wav = Murmo("--wav empty.wav");
    EXPECT_EQ(wav.status, 0) << wav.err;
    EXPECT_EQ(ReadAll(m_dir / "empty.wav").size(), 44u + 1600u);
}

TEST_F(TerminalModesTest, SpeakReturnsWhenTheRunIsOverOrSaysWhyItCannot) {
    const fs::path one = m_dir / "one.txt";
    std::ofstream(one, std::ios::binary) << "\xB1\xB2";  // ｱｲ
    // On a device (SDL's dummy driver takes the samples) the run plays out: three ticks
    // of 200 ms, then the last sample rings out.
    const auto start = std::chrono::steady_clock::now();
    Result played = Murmo("--speak '" + one.string() + "'");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_TRUE(played.err.empty()) << played.err;
    EXPECT_GE(took, std::chrono::milliseconds(600));
    // With no device nothing can sound: a message and a failure status, never success.
    Result none = Murmo("--speak '" + one.string() + "'", "", "no_such_driver");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("音声を再生できません"), std::string::npos) << none.err;
}

TEST_F(TerminalModesTest, UnreadableFileIsReported) {
    // The reason is the system's, in Japanese whatever the locale.
    const std::pair<std::string, int> unreadable[] = {{"missing.txt", ENOENT},
                                                      {m_dir.string(), EISDIR}};
    for (const auto& [path, reason] : unreadable) {
        for (const char* mode : {"--reading", "--steps", "--speak"}) {
            SCOPED_TRACE(std::string(mode) + " " + path);
            Result run = Murmo(std::string(mode) + " '" + path + "'");
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(SystemReason(reason)), std::string::npos) << run.err;
            EXPECT_TRUE(run.out.empty());
        }
    }
    // A dictionary that cannot be opened says why as the window's dictionary messages do.
    Result folder = Murmo("--dictionary '" + m_dir.string() + "' --steps /dev/null");
    EXPECT_NE(folder.err.find("(" + SystemReason(EISDIR) + ")"), std::string::npos) << folder.err;
    Result wav = Murmo("--wav out.wav missing.txt");
    EXPECT_EQ(wav.status, 1);
    EXPECT_FALSE(fs::exists(m_dir / "out.wav"));
    Result unwritable =
        Murmo("--wav '" + (m_dir / "no" / "such" / "out.wav").string() + "' '" + kFixture + "'");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_FALSE(unwritable.err.empty());
}

TEST_F(TerminalModesTest, BadArgumentsGiveUsage) {
    // ("--" alone is no mode: it ends the options of the window.)
    for (const char* args : {"--bogus", "--wav", "--wav --steps", "--steps a b", "--reading --x",
                             "--wav out.wav a b", "--help extra",
                             // A switch the window does not know, before Qt needs a display.
                             "-x.txt", "/p a.txt -q"}) {
        SCOPED_TRACE(args);
        Result run = Murmo(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("--wav"), std::string::npos);
        EXPECT_TRUE(run.out.empty());
    }
    Result help = Murmo("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--steps"), std::string::npos);
    EXPECT_TRUE(help.err.empty());
}

}  // namespace

namespace {

// Runs a shell command in dir, with standard error kept.
Result Shell(const fs::path& dir, const std::string& command) {
    const fs::path err = dir / "shell_stderr";
    const std::string line =
        "cd '" + dir.string() + "' && (" + command + ") 2>'" + err.string() + "'";
    const int raw = std::system(line.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", ReadAll(err)};
}

std::string Binary() {
    return std::string("'") + MURMO_BINARY + "'";
}

TEST_F(TerminalModesTest, AnEndlessInputIsReadOnlyAsFarAsItIsSpoken) {
    // Reading all of /dev/zero would never end; the first 4000 bytes are spoken.
    Result run = Shell(m_dir, "timeout 20 " + Binary() + " --reading /dev/zero | wc -c > count");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::stoi(ReadAll(m_dir / "count")), 4000);  // every zero byte reads as a space
}

TEST_F(TerminalModesTest, AFailedWavWriteKeepsTheOldFileAndSaysWhy) {
    const std::string old = "the old file";
    std::ofstream(m_dir / "out.wav", std::ios::binary) << old;
    // A file size limit stands in for a full disk: the WAV of the fixture is far larger
    // than 4 KB, so its write fails part way.
    Result run = Shell(
        m_dir, "ulimit -f 4; trap '' XFSZ; " + Binary() + " --wav out.wav '" + kFixture + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("out.wav"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(SystemReason(EFBIG)), std::string::npos) << run.err;
    EXPECT_EQ(ReadAll(m_dir / "out.wav"), old);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_dir))
        if (e.path().filename().string().find("out.wav") != std::string::npos) ++entries;
    EXPECT_EQ(entries, 1);  // no temporary file left beside it
}

TEST_F(TerminalModesTest, AWavReplacesTheOldFileWhenComplete) {
    std::ofstream(m_dir / "out.wav", std::ios::binary) << "the old file";
    fs::permissions(m_dir / "out.wav", fs::perms(0640));
    Result run = Murmo("--wav out.wav '" + kFixture + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string wav = ReadAll(m_dir / "out.wav");
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(fs::status(m_dir / "out.wav").permissions(), fs::perms(0640));
}

TEST_F(TerminalModesTest, AFullStandardOutputIsAFailureWithItsCause) {
    for (const char* mode : {"--reading", "--steps"}) {
        SCOPED_TRACE(mode);
        Result run = Shell(m_dir, Binary() + " " + mode + " '" + kFixture + "' > /dev/full");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(SystemReason(ENOSPC)), std::string::npos) << run.err;
    }
}

bool IsLink(const fs::path& path) {
    return fs::is_symlink(fs::symlink_status(path));
}

// The outputs of --wav and --dict-export are written as a document is saved (a regular
// file replaced only by a complete one, a link followed and kept, a link's missing file
// made) and a device, a pipe or standard output as it is; a failure says why in Japanese.
TEST_F(TerminalModesTest, EachOutputIsWrittenByTheDocumentsRules) {
    // A folder dictionary with a word, so that the CSV has a line.
    dicttest::WriteBytes((m_dir / "MURM.DIC").string(),
                         dicttest::ImageBuilder()
                             .Entry(0, cp932::FromUtf8ToCp932("学校"), "\xB6\xDE\xAF\xBA\xB3")
                             .Speed(150)
                             .Take());
    struct Mode {
        const char* name;
        std::string rest;  // the arguments after the output
    };
    const Mode modes[] = {{"--wav", " '" + kFixture + "'"}, {"--dict-export", ""}};
    struct Case {
        const char* output;
        int status;
        const char* holder;       // where the output lands; nullptr: nowhere to look
        int error;                // the reason told on failure
        const char* before = "";  // shell commands that run first
        const char* after = "";   // and afterwards
    };
    const Case cases[] = {
        {"regular", 0, "regular", 0},
        {"link", 0, "target", 0},
        {"dangling", 0, "made", 0},
        {"fifo", 0, "from-fifo", 0, "timeout 20 cat fifo > from-fifo & ", "; wait"},
        {"/dev/stdout", 0, "from-stdout", 0, "", " | cat > from-stdout"},
        {"/dev/null", 0, nullptr, 0},
        {"/dev/full", 1, nullptr, ENOSPC},
        {"none/out", 1, nullptr, ENOENT},
        {"folder", 1, nullptr, EISDIR},
    };
    for (const Mode& mode : modes) {
        const std::string command = Binary() + " " + mode.name + " '";
        Result reference = Shell(m_dir, command + "reference'" + mode.rest);
        ASSERT_EQ(reference.status, 0) << reference.err;
        const std::string expected = ReadAll(m_dir / "reference");
        ASSERT_FALSE(expected.empty());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode.name) + " " + c.output);
            for (const char* name : {"regular", "target", "made", "from-fifo", "from-stdout"})
                fs::remove(m_dir / name);
            fs::remove_all(m_dir / "folder");
            std::ofstream(m_dir / "regular") << "old";
            std::ofstream(m_dir / "target") << "old";
            fs::remove(m_dir / "link");
            fs::remove(m_dir / "dangling");
            fs::remove(m_dir / "fifo");
            fs::create_symlink("target", m_dir / "link");
            fs::create_symlink("made", m_dir / "dangling");
            ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
            fs::create_directory(m_dir / "folder");

            Result run = Shell(
                m_dir, std::string(c.before) + command + c.output + "'" + mode.rest + c.after);
            EXPECT_EQ(run.status, c.status) << run.err;
            if (c.holder != nullptr) {
                EXPECT_TRUE(ReadAll(m_dir / c.holder) == expected) << c.holder << " differs";
            }
            if (c.error != 0) {
                EXPECT_NE(run.err.find(c.output), std::string::npos) << run.err;
                EXPECT_NE(run.err.find(SystemReason(c.error)), std::string::npos) << run.err;
            }
            EXPECT_TRUE(IsLink(m_dir / "link"));
            EXPECT_TRUE(IsLink(m_dir / "dangling"));
            EXPECT_TRUE(fs::is_fifo(m_dir / "fifo"));
        }
    }
    for (const auto& entry : fs::directory_iterator(m_dir))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path() << " was left behind";
}

// The dictionary in use is never an output, under its own name or through a link.
TEST_F(TerminalModesTest, TheDictionaryInUseIsNeverAnOutput) {
    const std::vector<uint8_t> dictionary =
        dicttest::ImageBuilder().Entry(0, "ABC", "\xB1").Speed(150).Take();
    dicttest::WriteBytes((m_dir / "MURM.DIC").string(), dictionary);
    fs::create_symlink("MURM.DIC", m_dir / "dic-link");
    for (const char* args : {"--dict-export MURM.DIC", "--dict-export dic-link",
                             "--dict-export \"$PWD/MURM.DIC\" cp932", "--wav MURM.DIC /dev/null",
                             "--dictionary other.dic --wav other.dic /dev/null"}) {
        SCOPED_TRACE(args);
        if (std::string(args).find("other.dic") != std::string::npos)
            dicttest::WriteBytes((m_dir / "other.dic").string(), dictionary);
        Result run = Shell(m_dir, Binary() + " " + args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("使っている辞書ファイル"), std::string::npos) << run.err;
        EXPECT_EQ(dicttest::ReadBytes((m_dir / "MURM.DIC").string()), dictionary);
        if (fs::exists(m_dir / "other.dic")) {
            EXPECT_EQ(dicttest::ReadBytes((m_dir / "other.dic").string()), dictionary);
        }
    }
    EXPECT_TRUE(IsLink(m_dir / "dic-link"));
}

// Fails for root, who may write anywhere: an unprivileged run of its own takes it.
// An output file this user may write in a folder that takes no new file is written in
// place, as a shell's redirection writes it; a new output there fails and says why.
TEST_F(TerminalModesTest, AnOutputInAFolderWithoutWritePermissionIsWrittenInPlace) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    fs::create_directory(m_dir / "locked");
    std::ofstream(m_dir / "locked" / "out.wav") << "old";
    fs::permissions(m_dir / "locked", fs::perms(0555));
    for (const std::string& args :
         {"--wav locked/out.wav '" + kFixture + "'", std::string("--dict-export locked/out.wav")}) {
        SCOPED_TRACE(args);
        Result run = Shell(m_dir, Binary() + " " + args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(ReadAll(m_dir / "locked" / "out.wav"), "old");
    }
    Result run = Shell(m_dir, Binary() + " --dict-export locked/new.csv");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(SystemReason(EACCES)), std::string::npos) << run.err;
    fs::permissions(m_dir / "locked", fs::perms(0755));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "locked"), fs::directory_iterator()), 1);
}

}  // namespace
