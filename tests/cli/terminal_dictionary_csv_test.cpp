// murmo --dict-export and --dict-import: a full dictionary goes through CSV and back
// byte for byte, in UTF-8 and in code page 932; refused lines are told.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "core/Cp932.h"
#include "dictionary/DictionaryTestSupport.h"
#include "gtest/gtest.h"
#include "reading/DictionaryCsv.h"

using namespace dicttest;

namespace {

// Drives the built program through a shell and checks its dictionary export and import by exit
// status, standard error and the exact bytes left in the dictionary file. Each test prepares files
// in a scratch folder, runs a command there through one helper and compares the folder's files
// with images built in memory. Status 0 stands for success, 1 for an import that refused or could
// not place something, 2 for bad arguments.
struct CsvRun {
    int status = -1;
    std::string err;
};

CsvRun Murmo(const ScratchDir& dir, const std::string& args) {
    const std::string err = dir.File("stderr");
    const std::string line = "cd '" + dir.path() +
                             "' && env -u MURMO_DICTIONARY HOME=\"$PWD/home\" "
                             "XDG_DATA_HOME=\"$PWD/home/.local/share\" timeout 60 '" +
                             MURMO_BINARY + "' " + args + " >/dev/null 2>'" + err + "'";
    CsvRun run;
    const int raw = std::system(line.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const std::vector<uint8_t> bytes = ReadBytes(err);
    run.err.assign(bytes.begin(), bytes.end());
    return run;
}

std::string Sjis(const char* utf8) {
    return cp932::FromUtf8ToCp932(utf8);
}

}  // namespace

TEST(TerminalDictionaryCsvTest, AFullDictionaryGoesThroughCsvAndBackByteForByte) {
    // 1024 different words of two kanji, each with a reading of two kana.
    const std::u16string kanji =
        cp932::FromUtf8("山川森林海空雨雪風花草木石金銀銅鉄水火土月日星雲竹松梅桜菊藤柳杉");
    const std::u16string kana = cp932::FromUtf8("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐ");
    // Both alphabets are indexed by r / 32 and r % 32, so 32 characters give 32 * 32 = 1024 pairs:
    // record 33 is kanji[1] twice, 山川 is record 1.
    ASSERT_EQ(kanji.size(), 32u);
    ImageBuilder builder;
    for (int r = 0; r < 1024; ++r) {
        const std::u16string word{kanji[r / 32], kanji[r % 32]};
        const std::u16string reading{kana[r / 32], kana[r % 32]};
        builder.Entry(r, cp932::Encode(word), cp932::Encode(reading));
    }
    // The import below starts from an empty file, so the images can only match if this speed
    // equals the one a new dictionary gets.
    const std::vector<uint8_t> full = builder.Speed(200).Take();

    ScratchDir source;
    WriteBytes(source.File("MURM.DIC"), full);
    for (const char* encoding : {"utf-8", "cp932"}) {
        SCOPED_TRACE(encoding);
        const std::string csv = std::string("out-") + encoding + ".csv";
        CsvRun run = Murmo(source, "--dict-export " + csv + " " + encoding);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<uint8_t> text = ReadBytes(source.File(csv));
        // Counting bytes is enough: neither encoding uses 0x0A inside a multibyte character. One
        // line per record also means no header line.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1024);

        ScratchDir target;
        WriteBytes(target.File("in.csv"), text);
        WriteBytes(target.File("MURM.DIC"), {});  // the folder's own, filled as a new one
        // No encoding is named here, so the import has to tell UTF-8 from code page 932 by itself.
        run = Murmo(target, "--dict-import in.csv");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadBytes(target.File("MURM.DIC")), full);
        // Again: every line is in the dictionary now, nothing changes.
        run = Murmo(target, "--dict-import in.csv");
        EXPECT_EQ(run.status, 1);
        // A refusal naming the last line shows that the import went on past the earlier refusals.
        EXPECT_NE(run.err.find("1024 行目: 辞書にすでにある語です"), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(target.File("MURM.DIC")), full);
    }
    EXPECT_EQ(ReadBytes(source.File("MURM.DIC")), full);
}

TEST(TerminalDictionaryCsvTest, ImportKeepsTheSpeedAndTellsRefusedLines) {
    ScratchDir dir;
    WriteBytes(dir.File("MURM.DIC"),
               ImageBuilder().Entry(3, Sjis("山"), Sjis("ﾔﾏ")).Speed(456).Take());
    const std::string csv = "川,ｶﾜ\n本,hon\n";
    WriteBytes(dir.File("in.csv"), std::vector<uint8_t>(csv.begin(), csv.end()));
    const CsvRun run = Murmo(dir, "--dict-import in.csv");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("in.csv: 2 行目: 読みはかなで書きます"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("MURM.DIC")), ImageBuilder()
                                                   .Entry(0, Sjis("川"), Sjis("ｶﾜ"))
                                                   .Entry(3, Sjis("山"), Sjis("ﾔﾏ"))
                                                   .Speed(456)
                                                   .Take());
    for (const char* args : {"--dict-export", "--dict-export a.csv latin1", "--dict-import",
                             "--dict-import a b", "--auto-kanji --dict-export a.csv"})
        EXPECT_EQ(Murmo(dir, args).status, 2) << args;
}

// An import that cannot place its words says why on standard error and exits 1: a
// dictionary without a free record, a file of 32769 bytes (no dictionary: never written).
TEST(TerminalDictionaryCsvTest, AnImportThatCannotPlaceItsWordsSaysWhy) {
    ImageBuilder full;
    // The number makes each word different, so no record repeats another.
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r)
        full.Entry(r, "w" + std::to_string(r), "\xB1");
    struct Case {
        const char* name;
        std::vector<uint8_t> dictionary;
        const char* said;  // UTF-8
    } cases[] = {
        {"no free record", full.Take(), "辞書に空きがないため、1 語を登録できませんでした"},
        {"32769 bytes", std::vector<uint8_t>(DICTIONARY_FILE_SIZE + 1, 0),
         "辞書ファイルをオープンできません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        WriteBytes(dir.File("MURM.DIC"), c.dictionary);
        const std::string csv = Sjis("雪,ﾕｷ\n");
        WriteBytes(dir.File("in.csv"), std::vector<uint8_t>(csv.begin(), csv.end()));
        const CsvRun run = Murmo(dir, "--dict-import in.csv");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        // A failed import leaves the file as it was: no old word gives way to the new one, and the
        // oversized file is not cut to size.
        EXPECT_EQ(ReadBytes(dir.File("MURM.DIC")), c.dictionary);
    }
}

// An import reads no more than its stated size: an endless input, a file or a pipe past
// it is refused with a message before it fills the memory, and the dictionary stays.
TEST(TerminalDictionaryCsvTest, AnInputPastTheLimitIsRefusedUnread) {
    const std::string limit = std::to_string(kMaxDictionaryCsvBytes / (1024 * 1024)) + " MB";
    ScratchDir dir;
    const std::vector<uint8_t> dictionary = ImageBuilder().Entry(0, Sjis("山"), Sjis("ﾔﾏ")).Take();
    WriteBytes(dir.File("MURM.DIC"), dictionary);
    // A word, then empty lines up to one byte more than the limit.
    std::string big = "雪,ﾕｷ\n";
    big.resize(kMaxDictionaryCsvBytes + 1, '\n');
    WriteBytes(dir.File("big.csv"), std::vector<uint8_t>(big.begin(), big.end()));
    struct Case {
        const char* name;
        std::string args;
        const char* source;  // as the message names it
    } cases[] = {
        {"an endless device", "--dict-import /dev/zero", "/dev/zero"},
        {"a file one byte past", "--dict-import big.csv", "big.csv"},
        {"a pipe that never ends", "--dict-import - < /dev/zero", "標準入力"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvRun run = Murmo(dir, c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "murmo: " + std::string(c.source) + " は " + limit +
                               " を超えているため読み込めません\n");
        EXPECT_EQ(ReadBytes(dir.File("MURM.DIC")), dictionary);
    }
    // The limit itself is read; --help states it.
    big.resize(kMaxDictionaryCsvBytes);
    WriteBytes(dir.File("big.csv"), std::vector<uint8_t>(big.begin(), big.end()));
    const CsvRun atLimit = Murmo(dir, "--dict-import big.csv");
    EXPECT_EQ(atLimit.status, 0) << atLimit.err;
    const std::string help = dir.File("help");
    ASSERT_EQ(std::system(("'" + std::string(MURMO_BINARY) + "' --help > '" + help + "'").c_str()),
              0);
    const std::vector<uint8_t> helpText = ReadBytes(help);
    EXPECT_NE(std::string(helpText.begin(), helpText.end()).find(limit), std::string::npos);
}
