// murmo --trace: every step with the bytes of the text it speaks.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/DictionaryTestSupport.h"

using namespace dicttest;

namespace {

// Runs the murmo binary on short code page 932 texts and checks which bytes of the text each
// spoken step claims. A table of cases feeds one loop: Trace writes the text to a scratch folder,
// runs the command there and parses its tab-separated output into sample, start and end. The loop
// then checks that the spans join up without gaps to the covered length, and compares them line by
// line where the case lists a full trace.
struct TraceLine {
    std::string sample;
    int start;
    int end;
};

// Runs murmo --trace on text in dir (which may hold a MURM.DIC), after options; false when
// the run fails or a line does not parse.
bool Trace(const ScratchDir& dir, const std::string& text, std::vector<TraceLine>* lines,
           const std::string& options = "") {
    WriteBytes(dir.File("text.txt"), std::vector<uint8_t>(text.begin(), text.end()));
    const std::string command = "cd '" + dir.path() +
                                "' && env -u MURMO_DICTIONARY HOME=\"$PWD/home\" "
                                "XDG_DATA_HOME=\"$PWD/home/.local/share\" '" +
                                MURMO_BINARY + "' " + options + " --trace text.txt 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    if (pclose(pipe) != 0) return false;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
        if (tab1 == std::string::npos || tab2 == std::string::npos) return false;
        lines->push_back({line.substr(0, tab1), std::stoi(line.substr(tab1 + 1, tab2 - tab1 - 1)),
                          std::stoi(line.substr(tab2 + 1))});
    }
    return true;
}

std::string Repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

struct TraceCase {
    const char* what;
    std::string text;
    int covered;                      // bytes of the text the steps cover
    std::vector<TraceLine> expected;  // the whole trace, or empty to check coverage only
};

// Checks that the spans of lines cover the text in order: a step's span is that of the
// step before it (one piece of reading spoken in several steps) or starts where it ends.
// Returns the end of the last span.
int ExpectSpansInOrder(const std::vector<TraceLine>& lines) {
    int end = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(lines[i].start, lines[i].end);
        if (i > 0 && lines[i].start == lines[i - 1].start && lines[i].end == lines[i - 1].end)
            continue;
        EXPECT_EQ(lines[i].start, end);
        end = lines[i].end;
    }
    return end;
}

TEST(TerminalTrace, SpansCoverTheTextInOrder) {
    const std::string a = "\x82\xA0";  // あ
    const TraceCase cases[] = {
        {"kana", "\x82\xA9\x82\xC8", 4, {{"IDW_KA", 0, 2}, {"IDW_NA", 2, 4}, {"-", 4, 4}}},
        {"きゃ: one syllable from two characters",
         "\x82\xAB\x82\xE1",
         4,
         {{"IDW_KYA", 0, 4}, {"-", 4, 4}}},
        {"ラーメン with a pause",
         "\x83\x89\x81\x5B\x83\x81\x83\x93",
         8,
         {{"IDW_RA", 0, 2}, {"IDW_S", 2, 4}, {"IDW_ME", 4, 6}, {"IDW_NN", 6, 8}, {"-", 8, 8}}},
        {"digits: 2 has a silent step of its own",
         "12",
         2,
         {{"IDW_I", 0, 1}, {"IDW_TI", 0, 1}, {"IDW_NI", 1, 2}, {"-", 1, 2}, {"-", 2, 2}}},
        {"letters of both widths", "a\x82\x60", 3, {}},
        {"built-in word Win95", "Win95", 5, {}},
        {"user word 日本",
         "\x93\xFA\x96\x7B\x82\xCC",
         6,
         {{"IDW_NI", 0, 4}, {"IDW_HO", 0, 4}, {"IDW_NN", 0, 4}, {"IDW_NO", 4, 6}, {"-", 6, 6}}},
        {"line ends go with the step after them",
         a + "\r\n" + a + "\r\n",
         8,
         {{"IDW_A", 0, 2}, {"IDW_A", 2, 6}, {"-", 6, 8}}},
        {"kanji and symbols are silent steps", "\x8A\xBF!", 3, {}},
        {"a lead byte at the end", a + "\x82", 3, {{"IDW_A", 0, 3}, {"-", 3, 3}}},
        {"the 4000-byte cut", Repeat(a, 2100), 4000, {}},
        {"the cut inside a character", "x" + Repeat(a, 2100), 4000, {}},
        {"a reading too long for its buffer ends at a whole character", Repeat("W", 1000), 585, {}},
        {"empty", "", 0, {{"-", 0, 0}}},
    };
    ScratchDir dir;
    // 日本 ﾆﾎﾝ as a user word.
    WriteBytes(dir.File("MURM.DIC"),
               ImageBuilder().Entry(0, "\x93\xFA\x96\x7B", "\xC6\xCE\xDD").Speed(200).Take());
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TraceLine> lines;
        ASSERT_TRUE(Trace(dir, c.text, &lines));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(ExpectSpansInOrder(lines), c.covered);
        if (c.expected.empty()) continue;
        ASSERT_EQ(lines.size(), c.expected.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(lines[i].sample, c.expected[i].sample);
            EXPECT_EQ(lines[i].start, c.expected[i].start);
            EXPECT_EQ(lines[i].end, c.expected[i].end);
        }
    }
}

// Read as pronounced, the pauses of sentence and line ends keep the spans in order: a
// line end's pauses speak its bytes, a heading's pause before it speaks nothing.
TEST(TerminalTrace, PausesKeepTheSpansInOrder) {
    const std::string a = "\x82\xA0", period = "\x81\x42";  // あ 。
    const std::string heading =
        "\x81\x6D\x81\x94\x81\x75" + a + "\x81\x76\x82\xCD\x91\xE5\x8C\xA9\x8F\x6F\x82\xB5\x81\x6E";
    const struct {
        const char* what;
        std::string options;
        std::string text;
        std::vector<TraceLine> expected;
    } cases[] = {
        {"a sentence, a line end and a paragraph",
         "--pronounce",
         a + period + "\r\n" + a + "\r\n\r\n" + a,
         {{"IDW_A", 0, 2},
          {"IDW_S", 2, 4},
          {"IDW_S", 2, 4},
          {"IDW_S", 4, 6},
          {"IDW_A", 6, 8},
          {"IDW_S", 8, 10},
          {"IDW_S", 8, 10},
          {"IDW_S", 8, 10},
          {"IDW_A", 10, 14},
          {"-", 14, 14}}},
        {"an Aozora heading", "--auto-kanji --pronounce", a + "\r\n" + a + heading + a, {}},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TraceLine> lines;
        ASSERT_TRUE(Trace(dir, c.text, &lines, c.options));
        EXPECT_EQ(ExpectSpansInOrder(lines), static_cast<int>(c.text.size()));
        if (c.expected.empty()) continue;
        ASSERT_EQ(lines.size(), c.expected.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(lines[i].sample, c.expected[i].sample);
            EXPECT_EQ(lines[i].start, c.expected[i].start);
            EXPECT_EQ(lines[i].end, c.expected[i].end);
        }
    }
}

}  // namespace
