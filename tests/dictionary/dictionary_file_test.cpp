// Loading the dictionary file into the word table and the speed, and saving the speed.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "DictionaryTestSupport.h"
#include "dictionary/DictionaryRecords.h"
#include "gtest/gtest.h"
#include "speech/ReadingConverter.h"
#include "speech/WordIndex.h"

using namespace dicttest;

namespace {

const ShownBox kCannotOpen{"辞書ファイルをオープンできません。", MB_OK | MB_ICONSTOP};
const ShownBox kCannotWrite{"辞書ファイルへ書き込みができません。", MB_OK | MB_ICONSTOP};
const ShownBox kCannotRead{"辞書ファイルを読み込めません。", MB_OK};

// Words and readings are Shift_JIS bytes, two for a kanji and one for a half-width kana, so kNihon
// is 4 bytes long and kNihonReading 3. The limits of 8 bytes for a word and 20 for a reading count
// these bytes, not characters; a voiced mark is a byte of its own, as in kGoReading.
const std::string kNihon = "\x93\xFA\x96\x7B";              // 日本
const std::string kGo = "\x8C\xEA";                         // 語
const std::string kKanji = "\x8A\xBF\x8E\x9A";              // 漢字
const std::string kNihonReading = "\xC6\xCE\xDD";           // ﾆﾎﾝ
const std::string kNipponReading = "\xC6\xAF\xCE\xDF\xDD";  // ﾆｯﾎﾟﾝ
const std::string kGoReading = "\xBA\xDE";                  // ｺﾞ
const std::string kA = "\xB1";                              // ｱ

using Entries = std::vector<std::pair<std::string, std::string>>;

// A store of its own around a file in a scratch folder.
struct TestStore {
    WordTable table;
    SpeechSettings settings;
    // Declared before store and so destroyed after it: the store works through this file unless
    // the test hands in another.
    CRetryFile file;
    std::unique_ptr<DictionaryStore> store;
    // A test that wants to watch or break the file's calls passes its own CRetryFile, which must
    // outlive this object. The member file then stays unused, and IsOpen() on it tells nothing
    // about the store.
    explicit TestStore(const std::string& path, CRetryFile* useFile = nullptr) {
        // Reset here, so that a test whose first load fails still looks at a table in a known
        // state, without user entries.
        table.Reset();
        store = std::make_unique<DictionaryStore>(useFile ? *useFile : file);
        store->path = path;
    }
};

// Built-in words take the first BUILTIN_WORD_COUNT slots in the order of kBuiltinWords. A load may
// add user words after them but must leave both their text and their readings as they were, even
// when the file holds the same word.
bool BuiltinsIntact(const WordTable& table) {
    for (int slot = 0; slot < BUILTIN_WORD_COUNT; ++slot) {
        if (std::string(table.word[slot]) != kBuiltinWords[slot].word ||
            std::string(table.reading[slot]) != kBuiltinWords[slot].reading)
            return false;
    }
    return true;
}

// One file content with what a load must make of it: the boxes in the order shown, the user
// entries in table order, and the speed.
struct LoadCase {
    const char* name;
    std::optional<std::vector<uint8_t>> file;  // nullopt: no file at all
    std::vector<ShownBox> messages;
    Entries entries;
    int32_t speed;  // after loading, from 200 (a whole file without one holds 0)
};

// The expected entries follow the table's order, not the file's: longer words come first, and
// words of equal length keep their record order. So records 5, 6 and 7 with words of 3, 1 and 8
// bytes come out as 7, 5, 6.
std::vector<LoadCase> LoadCases() {
    std::string eightBytes = kNihon + kNihon;
    std::string twentyOne(21, '\xB2');
    // 21 kana of one byte each, one more than a reading may have; the cut falls between
    // characters, so 20 remain.
    std::string splitAtTwenty = std::string(19, '\xB2') + "\x83\x41";  // 19 bytes and ア
    // Short files still give what they hold. The first 100 bytes contain record 0's word and the
    // speed in bytes 30-31, so 500 is taken. With 31 bytes the speed's high byte is missing, and
    // 200 stays rather than a value made of the low byte alone. Both show the read message. A
    // stored speed counts from 0 to 1000; outside that range the current one is kept without a
    // message.
    std::vector<LoadCase> cases = {
        {"short file",
         ImageBuilder().Entry(0, kGo, kGoReading).Speed(500).Take(100),
         {kCannotRead},
         {{kGo, kGoReading}},
         500},
        {"short file without the whole speed",
         ImageBuilder().Entry(0, kGo, kGoReading).Speed(500).Take(31),
         {kCannotRead},
         {{kGo, kGoReading}},
         200},
        {"longest words first",
         ImageBuilder()
             .Entry(5, "abc", kA)
             .Entry(6, "x", kGoReading)
             .Entry(7, eightBytes, kNihonReading)
             .Take(),
         {},
         {{eightBytes, kNihonReading}, {"abc", kA}, {"x", kGoReading}},
         0},
        {"duplicates in record order",
         ImageBuilder().Entry(9, kNihon, kNipponReading).Entry(2, kNihon, kNihonReading).Take(),
         {},
         {{kNihon, kNihonReading}, {kNihon, kNipponReading}},
         0},
        {"word equal to a built-in",
         ImageBuilder().Entry(3, kKanji, kA).Take(),
         {},
         {{kKanji, kA}},
         0},
        {"empty word or reading skipped",
         ImageBuilder().Entry(1, "", kA).Entry(2, kGo, "").Entry(3, "ab", kA).Take(),
         {},
         {{"ab", kA}},
         0},
        {"nine-byte word skipped", ImageBuilder().Entry(4, "abcdefghi", kA).Take(), {}, {}, 0},
        {"reading cut to twenty bytes",
         ImageBuilder().Entry(4, "a", twentyOne).Take(),
         {},
         {{"a", twentyOne.substr(0, 20)}},
         0},
        {"reading cut before a split character",
         ImageBuilder().Entry(4, "a", splitAtTwenty).Take(),
         {},
         {{"a", splitAtTwenty.substr(0, 19)}},
         0},
        {"speed 1000 taken", ImageBuilder().Speed(1000).Take(), {}, {}, 1000},
        {"speed 1001 ignored", ImageBuilder().Speed(1001).Take(), {}, {}, 200},
        {"speed 0 taken", ImageBuilder().Speed(0).Take(), {}, {}, 0},
        {"negative speed ignored", ImageBuilder().Speed(-5).Take(), {}, {}, 200},
        {"record 0 entry and speed",
         ImageBuilder().Entry(0, kNihon, kNihonReading).Speed(350).Take(),
         {},
         {{kNihon, kNihonReading}},
         350},
    };
    return cases;
}

}  // namespace

TEST(DictionaryFileTest, LoadsFixtures) {
    for (const LoadCase& c : LoadCases()) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::string path = dir.File("MURM.DIC");
        if (c.file) WriteBytes(path, *c.file);
        TestStore t(path);
        MessageRecorder recorder;
        // The settings come in with the speed 200, which the cases with an ignored or incomplete
        // speed expect to find again.
        LoadInto(*t.store, t.table, t.settings);
        EXPECT_EQ(Boxes(recorder), c.messages);
        EXPECT_EQ(UserEntries(t.table), c.entries);
        EXPECT_TRUE(BuiltinsIntact(t.table));
        EXPECT_EQ(t.settings.speed, c.speed);
        EXPECT_EQ(ReadBytes(path), *c.file);  // loading an existing file never writes it
        // The file is closed after a load that failed half way too, as with the short files; one
        // left open would stand in the way of the next use.
        EXPECT_FALSE(t.file.IsOpen());
    }
}

// An empty file (left by a first write that failed) holds nothing of the user's: it is
// filled as a new file, and no load ever again says it cannot be read.
TEST(DictionaryFileTest, EmptyFileIsFilledAsANewOne) {
    ScratchDir dir;
    std::string path = dir.File("MURM.DIC");
    WriteBytes(path, {});
    TestStore t(path);
    // Different from the usual 200, so that the image compared below shows the current speed was
    // written and not a fixed one.
    t.settings.speed = 350;
    MessageRecorder recorder;
    LoadInto(*t.store, t.table, t.settings);
    // The first load fills the file; the second must find a whole dictionary there and take 350
    // back from it. The recorder covers both, so neither may show a box.
    LoadInto(*t.store, t.table, t.settings);
    EXPECT_TRUE(recorder.shown.empty());
    EXPECT_EQ(ReadBytes(path), ImageBuilder().Speed(350).Take());
    EXPECT_EQ(t.settings.speed, 350);
}

TEST(DictionaryFileTest, MissingFileIsCreatedWithTheCurrentSpeed) {
    // 70000 does not fit the two bytes of the speed: they hold 70000 - 65536 = 4464. The missing
    // file is still created without a message, whatever the value.
    for (int32_t speed : {200, 350, 70000}) {
        SCOPED_TRACE(speed);
        ScratchDir dir;
        std::string path = dir.File("MURM.DIC");
        TestStore t(path);
        t.settings.speed = speed;
        MessageRecorder recorder;
        LoadInto(*t.store, t.table, t.settings);
        EXPECT_TRUE(recorder.shown.empty());
        EXPECT_EQ(ReadBytes(path), ImageBuilder().Speed(speed).Take());  // low 16 bits
        EXPECT_TRUE(UserEntries(t.table).empty());
        EXPECT_EQ(t.store->path, path);
    }
}

TEST(DictionaryFileTest, AllRecordsFilled) {
    ScratchDir dir;
    std::string path = dir.File("MURM.DIC");
    ImageBuilder image;
    Entries expected;
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) {
        char word[9];
        // Five bytes for each word, so the sort by length changes nothing and the expected entries
        // are simply in record order. Record 0 takes part too: its word and reading share the
        // record with the speed.
        std::snprintf(word, sizeof word, "w%04d", r);
        image.Entry(r, word, kA);
        expected.emplace_back(word, kA);
    }
    WriteBytes(path, image.Take());
    TestStore t(path);
    LoadInto(*t.store, t.table, t.settings);
    EXPECT_EQ(UserEntries(t.table), expected);
    // A full file next to the built-in words reaches the last slot, so a larger dictionary or more
    // built-ins need a larger WORD_TABLE_CAPACITY.
    EXPECT_FALSE(t.table.IsEmptySlot(WORD_TABLE_CAPACITY - 1));
}

TEST(DictionaryFileTest, ReloadEmptiesSlotsThatAreNoLongerFilled) {
    ScratchDir dir;
    std::string path = dir.File("MURM.DIC");
    // Every third record is used, from 0 to 87 for 30 words, so the loader has to pass over free
    // records and close the gaps in the table.
    auto fileWith = [](int count) {
        ImageBuilder image;
        for (int r = 0; r < count; ++r) image.Entry(r * 3, "k" + std::to_string(r), kA);
        return image.Take();
    };
    WriteBytes(path, fileWith(30));
    TestStore t(path);
    LoadInto(*t.store, t.table, t.settings);
    ASSERT_EQ(UserEntries(t.table).size(), 30u);
    WriteBytes(path, fileWith(10));
    LoadInto(*t.store, t.table, t.settings);
    EXPECT_EQ(UserEntries(t.table).size(), 10u);
    // Looks at the slots themselves, beyond what UserEntries returns: the ten remaining words end
    // below slot 24, and anything from there on would be left over from the thirty of the first
    // load.
    for (int slot = 24; slot < WORD_TABLE_CAPACITY; ++slot) ASSERT_TRUE(t.table.IsEmptySlot(slot));
}

TEST(DictionaryFileTest, UnopenableFileChangesNothing) {
    ScratchDir dir;
    std::string path = dir.File("MURM.DIC");
    // A folder under the dictionary's name makes the open fail for root as well, which a
    // permission bit would not.
    std::filesystem::create_directory(path);
    TestStore t(dir.File("elsewhere.dic"));
    WriteBytes(t.store->path, ImageBuilder().Entry(0, kGo, kGoReading).Speed(400).Take());
    // A good load first, so that there are words, a speed and an image for the failing load to
    // spoil.
    LoadInto(*t.store, t.table, t.settings);
    DictionaryImage before = t.store->image;
    t.store->path = path;
    // Cleared together with the change of path, as the flag was about the path the first load
    // settled.
    t.store->pathIsFull = false;
    MessageRecorder recorder;
    LoadInto(*t.store, t.table, t.settings);
    EXPECT_EQ(Boxes(recorder), std::vector<ShownBox>{kCannotOpen});
    EXPECT_EQ(UserEntries(t.table), (Entries{{kGo, kGoReading}}));
    EXPECT_EQ(t.settings.speed, 400);
    // The store's own copy of the file counts as well: a load that cannot open must leave the last
    // good image, not a blank or half-filled one.
    EXPECT_EQ(std::memcmp(before.bytes, t.store->image.bytes, sizeof before.bytes), 0);
    EXPECT_EQ(t.store->path, path);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// A file this user may not read is not read; one the user may read but not write is
// read and its words used. Neither is ever replaced, and saving says it cannot write.
TEST(DictionaryFileTest, FileWithoutReadOrWritePermission) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    struct Case {
        mode_t mode;
        std::vector<ShownBox> messages;
        Entries entries;
    } cases[] = {
        {0200, {kCannotOpen, kCannotOpen, kCannotWrite}, {}},
        {0400, {kCannotOpen, kCannotWrite}, {{kGo, kGoReading}}},
    };
    for (const Case& c : cases) {
        const mode_t mode = c.mode;
        SCOPED_TRACE(mode);
        ScratchDir dir;
        std::string path = dir.File("MURM.DIC");
        std::vector<uint8_t> content = ImageBuilder().Entry(0, kGo, kGoReading).Take();
        WriteBytes(path, content);
        chmod(path.c_str(), mode);
        TestStore t(path);
        MessageRecorder recorder;
        LoadInto(*t.store, t.table, t.settings);
        SaveFrom(*t.store, t.settings, 300, REPEAT_OFF);
        EXPECT_EQ(Boxes(recorder), c.messages);
        EXPECT_EQ(UserEntries(t.table), c.entries);
        // Permission is given back so that the test itself can read the file and compare it.
        chmod(path.c_str(), 0600);
        EXPECT_EQ(ReadBytes(path), content);
    }
}

TEST(DictionaryFileTest, FileReplacedOrRemovedBetweenLoads) {
    ScratchDir dir;
    std::string path = dir.File("MURM.DIC");
    WriteBytes(path, ImageBuilder().Entry(0, kGo, kGoReading).Speed(300).Take());
    TestStore t(path);
    MessageRecorder recorder;
    LoadInto(*t.store, t.table, t.settings);
    ASSERT_EQ(UserEntries(t.table).size(), 1u);

    // Another program writes a new file and renames it over the old one.
    std::vector<uint8_t> replacement =
        ImageBuilder().Entry(7, kNihon, kNihonReading).Speed(250).Take();
    WriteBytes(dir.File("new"), replacement);
    // The rename puts a different file under the same name. A store that kept the old one open, or
    // trusted its earlier image, would still give the first word here.
    std::filesystem::rename(dir.File("new"), path);
    LoadInto(*t.store, t.table, t.settings);
    EXPECT_EQ(UserEntries(t.table), (Entries{{kNihon, kNihonReading}}));
    EXPECT_EQ(t.settings.speed, 250);
    EXPECT_EQ(ReadBytes(path), replacement);

    // Removed: a new file is made with the current speed, and the entries are gone.
    std::filesystem::remove(path);
    // The speed is 250 by now, taken from the replacement, and goes into the new file; the words
    // of the last load must not be written back.
    LoadInto(*t.store, t.table, t.settings);
    EXPECT_TRUE(UserEntries(t.table).empty());
    EXPECT_EQ(ReadBytes(path), ImageBuilder().Speed(250).Take());
    EXPECT_TRUE(recorder.shown.empty());
}

// The first load fixes the full path; later opens use it wherever the current folder
// has moved, also for paths far longer than 80 bytes.
TEST(DictionaryFileTest, FullPathIsKeptAcrossFolderChanges) {
    ScratchDir dir;
    std::string deep = dir.path();
    // Each step adds 28 characters, so the six make 168 on top of the scratch folder's own path.
    for (int i = 0; i < 6; ++i) deep += "/a-rather-long-folder-name-" + std::to_string(i);
    std::filesystem::create_directories(deep);
    WriteBytes(deep + "/MURM.DIC", ImageBuilder().Entry(0, kGo, kGoReading).Take());
    // The current folder belongs to the whole process, and other tests run in it. The checks
    // before it is restored are EXPECTs, because a failed ASSERT would return and leave the
    // process in the scratch folder.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(deep);
    // A bare file name, so where it leads depends on the current folder at the first load.
    TestStore t(kDictionaryFileName);
    MessageRecorder recorder;
    LoadInto(*t.store, t.table, t.settings);
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(t.store->path, std::filesystem::canonical(deep + "/MURM.DIC").string());
    EXPECT_GT(t.store->path.size(), 80u);
    SaveFrom(*t.store, t.settings, 640, REPEAT_ON);
    std::filesystem::current_path(previous);
    EXPECT_TRUE(recorder.shown.empty());
    // A save that used the bare name again would have created a second dictionary in the folder
    // that is current at that time.
    EXPECT_FALSE(std::filesystem::exists(dir.File("MURM.DIC")));
    EXPECT_EQ(ReadBytes(deep + "/MURM.DIC"),
              ImageBuilder().Entry(0, kGo, kGoReading).Speed(640).Take());
}

// Saving the speed writes bytes 30-31 only: what another copy wrote since the load stays.
TEST(DictionaryFileTest, SaveWritesOnlyTheSpeed) {
    ScratchDir dir;
    std::string path = dir.File("MURM.DIC");
    WriteBytes(path, ImageBuilder().Entry(3, kGo, kGoReading).Speed(100).Take());
    TestStore t(path);
    MessageRecorder recorder;
    LoadInto(*t.store, t.table, t.settings);
    // Stands for the other copy: record 3 is gone and record 8 is new. Writing back the image of
    // the load would bring the first back and lose the second.
    WriteBytes(path, ImageBuilder().Entry(8, kNihon, kNihonReading).Take());
    SaveFrom(*t.store, t.settings, 900, REPEAT_ON);
    EXPECT_TRUE(recorder.shown.empty());
    EXPECT_EQ(t.settings.speed, 900);
    EXPECT_EQ(t.settings.repeat, REPEAT_ON);
    EXPECT_EQ(ReadBytes(path), ImageBuilder().Entry(8, kNihon, kNihonReading).Speed(900).Take());
    EXPECT_FALSE(t.file.IsOpen());
}

TEST(DictionaryFileTest, SaveAfterAFailedLoadKeepsTheFilesEntries) {
    ScratchDir dir;
    std::string path = dir.File("MURM.DIC");
    std::filesystem::create_directory(path);
    TestStore t(path);
    MessageRecorder recorder;
    LoadInto(*t.store, t.table, t.settings);
    // The folder gives way to a real dictionary, so the store now saves without ever having read
    // it. Its image knows nothing of record 3, and the save has to work from the file instead.
    std::filesystem::remove(path);
    WriteBytes(path, ImageBuilder().Entry(3, kGo, kGoReading).Speed(100).Take());
    SaveFrom(*t.store, t.settings, 150, REPEAT_OFF);
    // The one box is the failed load's; the save itself succeeds and is silent.
    EXPECT_EQ(Boxes(recorder), std::vector<ShownBox>{kCannotOpen});
    EXPECT_EQ(ReadBytes(path), ImageBuilder().Entry(3, kGo, kGoReading).Speed(150).Take());
}

TEST(DictionaryFileTest, SaveFailures) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.File("folder"));
    struct Case {
        const char* name;
        std::string path;
        std::vector<ShownBox> messages;
    } cases[] = {
        {"missing file is created", dir.File("MURM.DIC"), {}},
        {"a folder in its place", dir.File("folder"), {kCannotOpen, kCannotWrite}},
        {"a device that refuses writes", "/dev/full", {kCannotOpen, kCannotWrite}},
        {"no such folder", dir.File("none/MURM.DIC"), {kCannotOpen, kCannotWrite}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestStore t(c.path);
        MessageRecorder recorder;
        SaveFrom(*t.store, t.settings, 420, REPEAT_ON);
        EXPECT_EQ(Boxes(recorder), c.messages);
        EXPECT_EQ(t.settings.speed, 420);  // in effect for this run whatever happened
        EXPECT_EQ(t.settings.repeat, REPEAT_ON);
        EXPECT_FALSE(t.file.IsOpen());
    }
    // What the first case created is still intact after the failures of the others.
    EXPECT_EQ(ReadBytes(dir.File("MURM.DIC")), ImageBuilder().Speed(420).Take());
}

namespace {
// Records the order of writes and flushes, and can make the flush fail.
class RecordingFile : public CRetryFile {
public:
    void Write(const void* buffer, unsigned count) override {
        events += "w";
        CRetryFile::Write(buffer, count);
    }
    void Flush() override {
        // Noted before the failure is thrown, so that a flush that was tried and failed still
        // shows in events.
        events += "f";
        if (failFlush) throw CFileException(CFileException::hardIO, EIO);
        CRetryFile::Flush();
    }
    std::string events;
    bool failFlush = false;
};
}  // namespace

TEST(DictionaryFileTest, WritesAreFlushedBeforeSuccessIsReported) {
    for (bool failFlush : {false, true}) {
        SCOPED_TRACE(failFlush);
        ScratchDir dir;
        std::string path = dir.File("MURM.DIC");
        // A whole file is in place beforehand; creating one in the load would add writes and
        // flushes of its own to events.
        WriteBytes(path, ImageBuilder().Take());
        RecordingFile file;
        file.failFlush = failFlush;
        TestStore t(path, &file);
        MessageRecorder recorder;
        LoadInto(*t.store, t.table, t.settings);
        SaveFrom(*t.store, t.settings, 300, REPEAT_OFF);
        // The load adds nothing and the save exactly one write with one flush after it. A failing
        // flush leaves the same sequence, but the save then has to report that it could not write,
        // since written data may not have reached the disk.
        EXPECT_EQ(file.events, "wf");
        EXPECT_EQ(Boxes(recorder),
                  failFlush ? std::vector<ShownBox>{kCannotWrite} : std::vector<ShownBox>{});
    }
}

// Only a regular file of 0 or 32768 bytes is ever written, also through a link: a link
// to a program or a note is refused with the open message naming the file, and nothing
// is written after a read that failed. A mode that only reads never writes at all.
TEST(DictionaryFileTest, OnlyADictionaryIsWrittenAndReadersNeverWrite) {
    struct Case {
        const char* name;
        size_t size;    // of the file the link points to
        bool refused;   // told with the open message by every writer
        bool writable;  // a writer may fill it
    } cases[] = {
        {"a program", 40000, true, false},
        {"one byte too many", DICTIONARY_FILE_SIZE + 1, true, false},
        {"a note", 46, false, false},
        {"an empty file", 0, false, true},
        {"a dictionary", DICTIONARY_FILE_SIZE, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string target = dir.File("target"), path = dir.File("MURM.DIC");
        // The dictionary is all zeros and so has free records for the registration below. Filled
        // with 0x41 like the others, it would have a word in each record and no room.
        const std::vector<uint8_t> content(c.size, c.size == DICTIONARY_FILE_SIZE ? 0 : 0x41);
        WriteBytes(target, content);
        ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);

        // Reading only: nothing changes, whatever the file.
        TestStore reader(path);
        // kReadOnly must not fill an empty file either, although the default mode of
        // LoadDictionary does.
        const DictionaryLoad load = LoadDictionary(*reader.store, 350, DictionaryOpen::kReadOnly);
        EXPECT_EQ(ReadBytes(target), content);
        EXPECT_EQ(!load.failures.empty() && load.failures[0].fault == DictionaryFault::kCannotOpen,
                  c.refused);
        if (c.size == 0) {
            EXPECT_TRUE(load.failures.empty());  // as if there were none
        }

        // The three writers: the speed, a registration, a load that fills an empty file.
        TestStore t(path);
        const DictionaryFailures saved = SaveSpeechSettings(*t.store, 420);
        const RegisterResult registered = RegisterWords(t.file, path, 200, {{kGo, kGoReading}});
        const DictionaryLoad loaded = LoadDictionary(*t.store, 200);
        for (const DictionaryFailures* failures :
             {&saved, &registered.failures, &loaded.failures}) {
            if (!c.refused) continue;
            // Ends the test here, before the lines below index an empty list.
            ASSERT_FALSE(failures->empty());
            EXPECT_EQ((*failures)[0].fault, DictionaryFault::kCannotOpen);
            // The message names the file behind the link, so the user learns which file was taken
            // for a dictionary.
            EXPECT_EQ((*failures)[0].path, std::filesystem::canonical(target).string());
            EXPECT_NE((*failures)[0].cause.find("辞書ファイルではありません"), std::string::npos);
        }
        // Replacing the file by renaming a new one onto path would turn the link into a plain
        // file; a save has to reach the target and leave the link.
        EXPECT_TRUE(std::filesystem::is_symlink(path));
        if (c.writable) {
            EXPECT_TRUE(saved.empty());
            EXPECT_TRUE(registered.written);
            const std::vector<uint8_t> after = ReadBytes(target);
            ASSERT_EQ(after.size(), static_cast<size_t>(DICTIONARY_FILE_SIZE));
            // 420 is 0x01A4, so the low byte is 0xA4, or 164. The save came first, and the 200
            // passed to the later calls is for a new file; had either written it, 200 would stand
            // here.
            EXPECT_EQ(after[DICTIONARY_SPEED_OFFSET], 420 & 0xFF);
        } else {
            EXPECT_FALSE(registered.written);
            EXPECT_FALSE(saved.empty());
            EXPECT_EQ(ReadBytes(target), content);
        }
    }
}

// Two running copies load and save the same dictionary at the same moment, over and
// over: both finish, and the file stays whole.
TEST(DictionaryFileTest, TwoProcessesLoadAndSaveAtOnce) {
    // No file is written beforehand, so the two copies also meet while creating it.
    ScratchDir dir;
    std::string path = dir.File("MURM.DIC");
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = fork();
        if (children[i] == 0) {
            // A read on a pipe ends when no write end is open in any process. A child that kept
            // its inherited copy would hold the gate shut for itself and wait for ever.
            close(gate[1]);
            char c;
            (void)!read(gate[0], &c, 1);  // returns when the parent closes the gate
            TestStore t(path);
            MessageRecorder recorder;  // messages may appear; nothing may hang or crash
            for (int round = 0; round < 30; ++round) {
                LoadInto(*t.store, t.table, t.settings);
                SaveFrom(*t.store, t.settings, 100 + i, REPEAT_OFF);
            }
            // _exit leaves at once, without running the rest of the tests or the parent's exit
            // handlers in the child. Code 1 means the file was still open after the last save.
            _exit(t.file.IsOpen() ? 1 : 0);
        }
    }
    close(gate[0]);
    // Closing the last write end releases both children together.
    close(gate[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(DICTIONARY_FILE_SIZE));
    int speed = bytes[DICTIONARY_SPEED_OFFSET] | (bytes[DICTIONARY_SPEED_OFFSET + 1] << 8);
    // Either copy may have saved last, but the value must be one that was saved whole: 100 from
    // the first child or 101 from the second.
    EXPECT_TRUE(speed == 100 || speed == 101) << speed;
}

// A reload that replaces the words is heard at the next conversion: nothing of the old
// table survives in the conversion's index.
TEST(DictionaryFileTest, ReloadedWordsReachTheReadingConversion) {
    ScratchDir dir;
    std::string path = dir.File("MURM.DIC");
    TestStore t(path);
    SpeechState state{};
    // Kept across both rounds, since a fresh index for each would hide one that still answers from
    // the old table.
    WordIndex index;
    struct Case {
        std::string reading;  // of 日本
        // Both rounds have the same word in the same record, and just the reading changes. The
        // number and length of the words stay equal, so an index that looked for a change in those
        // alone would still give the first reading.
        std::string expected;
    } cases[] = {{kNihonReading, kNihonReading}, {kNipponReading, kNipponReading}};
    for (const Case& c : cases) {
        WriteBytes(path, ImageBuilder().Entry(0, kNihon, c.reading).Take());
        LoadInto(*t.store, t.table, t.settings);
        ConvertTextToReading(state, t.table, index, kNihon.data(), kNihon.size());
        EXPECT_EQ(std::string(state.reading, state.readingLength), c.expected);
    }
}

// A MURM.DIC that is nothing to open (a link to nothing, a folder, a pipe) is told of
// once, with what stands there, by a load and by a locked transaction alike: no second
// "cannot read" line follows the "cannot open" one.
TEST(DictionaryFileTest, AnOpenFailureIsToldOnceWithItsCause) {
    ScratchDir dir;
    std::filesystem::create_directory_symlink(dir.File("nowhere"), dir.File("dangling"));
    std::filesystem::create_directory(dir.File("folder"));
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        const char* cause;
    } cases[] = {
        {"dangling", "リンク先のファイルがありません"},
        {"folder", "フォルダです"},
        {"fifo", "通常のファイルではありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestStore t(dir.File(c.name));
        const DictionaryLoad load = LoadDictionary(*t.store, 200);
        ASSERT_EQ(load.failures.size(), 1u);
        EXPECT_EQ(load.failures[0].fault, DictionaryFault::kCannotOpen);
        EXPECT_EQ(load.failures[0].cause, c.cause);
        DictionaryFailures failures;
        auto image = std::make_unique<DictionaryImage>();
        EXPECT_FALSE(UpdateDictionary(
            t.file, dir.File(c.name), 200, *image, [](DictionaryImage&) { return true; },
            failures));
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].fault, DictionaryFault::kCannotOpen);
        EXPECT_EQ(failures[0].cause, c.cause);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("nowhere")));
}
