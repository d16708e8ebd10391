// The dictionary's writers when another program puts a new file under the name (a copy
// renamed over it, as sync and backup tools do) or removes it while a writer has the old
// one open: what is written lands in the file the path names. And the merge of the
// records a dialog changed with what another copy changed meanwhile.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DictionaryTestSupport.h"
#include "dictionary/DictionaryRecords.h"
#include "gtest/gtest.h"

using namespace dicttest;

namespace {

const std::string kYuki = "\x90\xE1", kYukiReading = "\xD5\xB7";  // 雪 ﾕｷ
const std::string kUmi = "\x8A\x43", kUmiReading = "\xB3\xD0";    // 海 ｳﾐ
const std::string kYamakawa = "\x8E\x52\x90\xEC";                 // 山川
const std::string kYamakawaReading = "\xD4\xCF\xB6\xDC";          // ﾔﾏｶﾜ

// The words of the file's records that have one.
std::set<std::string> WordsIn(const std::string& path) {
    std::set<std::string> words;
    const std::vector<uint8_t> bytes = ReadBytes(path);
    for (size_t r = 0; r + DICTIONARY_RECORD_SIZE <= bytes.size(); r += DICTIONARY_RECORD_SIZE) {
        const std::string word = DictionaryFieldText(bytes.data() + r, DICTIONARY_WORD_SIZE);
        if (!word.empty()) words.insert(word);
    }
    return words;
}

int SpeedIn(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return bytes.size() < DICTIONARY_FILE_SIZE
               ? -1
               : bytes[DICTIONARY_SPEED_OFFSET] | (bytes[DICTIONARY_SPEED_OFFSET + 1] << 8);
}

// What another program does: a copy of the file, with 海 added in record 1, renamed over
// it (cp MURM.DIC x; edit x; mv x MURM.DIC).
void ReplaceByCopy(const std::string& path) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    ImageBuilder copy;
    copy.bytes = bytes;
    copy.Entry(1, kUmi, kUmiReading);
    const std::string other = path + ".sync";
    WriteBytes(other, copy.Take());
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
}

// Another program's lock over the whole of the file the path names now.
class LockHolder {
public:
    explicit LockHolder(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_len = DICTIONARY_FILE_SIZE;
        EXPECT_EQ(fcntl(m_fd, F_OFD_SETLK, &lock), 0);
    }
    ~LockHolder() { Release(); }
    struct stat Status() const {
        struct stat st {};
        fstat(m_fd, &st);
        return st;
    }
    void Release() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// A writer's file that meets another program's lock on its first attempt: while it waits
// (its first pause), the other program changes what the name gives and lets go. The
// writer has the old file open by then and gets its lock next.
struct WaitingFile {
    explicit WaitingFile(const std::string& path, std::function<void()> change)
        : m_path(path), m_change(std::move(change)) {
        file.SetPause([this](std::chrono::milliseconds) {
            if (!m_holder) return;
            m_change();
            m_holder.reset();
            ++changes;
        });
    }
    // From now on the next lock attempt waits.
    void Arm() { m_holder = std::make_unique<LockHolder>(m_path); }

    CRetryFile file;
    int changes = 0;

private:
    std::string m_path;
    std::function<void()> m_change;
    std::unique_ptr<LockHolder> m_holder;
};

}  // namespace

TEST(DictionaryWritersTest, WhatIsWrittenLandsInTheFileThePathNames) {
    struct Case {
        const char* writer;
        bool removed;  // the file removed instead of replaced
        std::function<bool(WaitingFile&, const std::string&)> write;
        std::set<std::string> words;  // in the file at the path afterwards
        int speed;
    };
    const std::vector<Case> cases = {
        {"words into free records (unknown words, --dict-import)",
         false,
         [](WaitingFile& w, const std::string& path) {
             w.Arm();
             return RegisterWords(w.file, path, 200, {{kYamakawa, kYamakawaReading}}).written;
         },
         {kYuki, kUmi, kYamakawa},
         300},
        {"the speed's two bytes",
         false,
         [](WaitingFile& w, const std::string& path) {
             DictionaryStore store(w.file);
             store.path = path;
             w.Arm();
             return SaveSpeechSettings(store, 420).empty();
         },
         {kYuki, kUmi},
         420},
        {"records changed in a dialog that held the file open",
         false,
         [](WaitingFile& w, const std::string& path) {
             DictionaryFailures failures;
             DictionaryFileAccess access(w.file, path, failures);
             auto opened = std::make_unique<DictionaryImage>();
             if (!access.Open(FreshImage(200)) || !access.Begin(FreshImage(200)) ||
                 !access.Read(*opened))
                 return false;
             access.End();  // open, unlocked, while the user types
             auto mine = std::make_unique<DictionaryImage>(*opened);
             StoreDictionaryField(mine->Record(5) + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE,
                                  kYamakawa, MAX_WORD_BYTES);
             StoreDictionaryField(mine->Record(5) + DICTIONARY_READING_OFFSET,
                                  DICTIONARY_READING_SIZE, kYamakawaReading, MAX_READING_BYTES);
             w.Arm();
             return SaveChangedRecords(
                        access, FreshImage(200), *opened, *mine,
                        [](const std::vector<RecordConflict>&) { return ConflictAnswer::kCancel; },
                        [](DictionaryImage&) {}) == SaveOutcome::kSaved &&
                    failures.empty();
         },
         {kYuki, kUmi, kYamakawa},
         300},
        {"words into free records, the file removed",
         true,
         [](WaitingFile& w, const std::string& path) {
             w.Arm();
             return RegisterWords(w.file, path, 200, {{kYamakawa, kYamakawaReading}}).written;
         },
         {kYamakawa},
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        ScratchDir dir;
        const std::string path = dir.File("MURM.DIC");
        WriteBytes(path, ImageBuilder().Entry(0, kYuki, kYukiReading).Speed(300).Take());
        WaitingFile waiting(path, [&] {
            if (c.removed)
                ::unlink(path.c_str());
            else
                ReplaceByCopy(path);
        });
        EXPECT_TRUE(c.write(waiting, path));
        EXPECT_EQ(waiting.changes, 1);  // the writer did wait while the name changed
        EXPECT_EQ(WordsIn(path), c.words);
        EXPECT_EQ(SpeedIn(path), c.speed);
        // Nothing but the dictionary is left in the folder.
        int entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
            ++entries;
        EXPECT_EQ(entries, 1);
    }
}

// The terminal's import, a process of its own: it opens the file, waits for another
// program's lock, and meanwhile a copy is renamed over the file.
TEST(DictionaryWritersTest, TerminalImportWritesIntoTheFileRenamedOverTheOneItOpened) {
    ScratchDir dir;
    const std::string path = dir.File("MURM.DIC");
    WriteBytes(path, ImageBuilder().Entry(0, kYuki, kYukiReading).Speed(300).Take());
    const std::string csv = dir.File("words.csv");
    std::ofstream(csv)
        << "\xE5\xB1\xB1\xE5\xB7\x9D,\xEF\xBE\x94\xEF\xBE\x8F\xEF\xBD\xB6\xEF\xBE\x9C\n";
    auto holder = std::make_unique<LockHolder>(path);
    const struct stat old = holder->Status();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execl(MURMO_BINARY, MURMO_BINARY, "--dictionary", path.c_str(), "--dict-import",
              csv.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Until the import has the old file open (it then waits for the lock); before the
    // exec, the child still has the holder's descriptor.
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::filesystem::path binary = std::filesystem::canonical(MURMO_BINARY);
    bool opened = false;
    for (int tries = 0; tries < 5000 && !opened; ++tries) {
        std::error_code error;
        if (std::filesystem::read_symlink(proc + "/exe", error) != binary) {
            usleep(1000);
            continue;
        }
        for (const auto& fd : std::filesystem::directory_iterator(proc + "/fd", error)) {
            struct stat st {};
            if (::stat(fd.path().c_str(), &st) == 0 && st.st_ino == old.st_ino &&
                st.st_dev == old.st_dev)
                opened = true;
        }
        if (!opened) usleep(1000);
    }
    ASSERT_TRUE(opened);
    ReplaceByCopy(path);
    holder.reset();
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(WordsIn(path), (std::set<std::string>{kYuki, kUmi, kYamakawa}));
}

namespace {

// An image of entries: (record, word, reading).
struct Entry {
    int record;
    std::string word, reading;
};
std::unique_ptr<DictionaryImage> Image(const std::vector<Entry>& entries) {
    ImageBuilder builder;
    for (const Entry& e : entries) builder.Entry(e.record, e.word, e.reading);
    auto image = std::make_unique<DictionaryImage>();
    std::memcpy(image->bytes, builder.bytes.data(), DICTIONARY_FILE_SIZE);
    return image;
}

std::vector<Entry> EntriesOf(const DictionaryImage& image) {
    std::vector<Entry> entries;
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) {
        const uint8_t* record = image.Record(r);
        const std::string word = DictionaryFieldText(record, DICTIONARY_WORD_SIZE);
        const std::string reading =
            DictionaryFieldText(record + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE);
        if (!word.empty() || !reading.empty()) entries.push_back({r, word, reading});
    }
    return entries;
}

bool operator==(const Entry& a, const Entry& b) {
    return a.record == b.record && a.word == b.word && a.reading == b.reading;
}

void PrintTo(const Entry& e, std::ostream* os) {
    *os << e.record << ":" << e.word << "/" << e.reading;
}

}  // namespace

// opened: the file as the dialog read it; mine: the dialog's records; current: the file
// as another copy left it. Nothing another copy wrote is lost unless the user says so.
TEST(DictionaryWritersTest, MergeKeepsWhatAnotherCopyWrote) {
    const Entry yuki{0, "yuki", "\xD5\xB7"}, umi{1, "umi", "\xB3\xD0"};
    struct Case {
        const char* what;
        std::vector<Entry> opened, mine, current;
        bool overwrite;  // the conflicts found are to be overwritten
        std::vector<Entry> merged;
        std::vector<int> conflicts;
        std::vector<std::pair<int, int>> moved;
    };
    const std::vector<Case> cases = {
        {"a record nobody else changed takes mine",
         {yuki},
         {yuki, {3, "yama", "\xD4\xCF"}},
         {yuki, umi},
         false,
         {yuki, umi, {3, "yama", "\xD4\xCF"}},
         {},
         {}},
        {"a new word into a record taken meanwhile goes to the lowest free one",
         {yuki},
         {yuki, {1, "yama", "\xD4\xCF"}, {2, "kawa", "\xB6\xDC"}},
         {yuki, umi},
         false,
         {yuki, umi, {2, "kawa", "\xB6\xDC"}, {3, "yama", "\xD4\xCF"}},
         {},
         {{1, 3}}},
        {"a new word the other copy registered too is not doubled",
         {yuki},
         {yuki, {1, "umi", "\xB3\xD0"}},
         {yuki, {4, "umi", "\xB3\xD0"}, {1, "yama", "\xD4\xCF"}},
         false,
         {yuki, {1, "yama", "\xD4\xCF"}, {4, "umi", "\xB3\xD0"}},
         {},
         {}},
        {"spaces typed into a free record do not take it from the other copy",
         {yuki},
         {yuki, {1, " ", ""}},
         {yuki, umi},
         false,
         {yuki, umi},
         {},
         {}},
        {"an edited word changed meanwhile is kept as the other copy has it",
         {yuki, umi},
         {yuki, {1, "umi", "\xB3\xD0\xB0"}},
         {yuki, {1, "kai", "\xB6\xB2"}},
         false,
         {yuki, {1, "kai", "\xB6\xB2"}},
         {1},
         {}},
        {"... and overwritten when the user says so",
         {yuki, umi},
         {yuki, {1, "umi", "\xB3\xD0\xB0"}},
         {yuki, {1, "kai", "\xB6\xB2"}},
         true,
         {yuki, {1, "umi", "\xB3\xD0\xB0"}},
         {},
         {}},
        {"a word deleted here and changed meanwhile is a conflict",
         {yuki, umi},
         {yuki},
         {yuki, {1, "kai", "\xB6\xB2"}},
         false,
         {yuki, {1, "kai", "\xB6\xB2"}},
         {1},
         {}},
        {"an edited word the other copy deleted loses nothing by going in",
         {yuki, umi},
         {yuki, {1, "umi", "\xB3\xD0\xB0"}},
         {yuki},
         false,
         {yuki, {1, "umi", "\xB3\xD0\xB0"}},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto current = Image(c.current);
        std::vector<RecordConflict> overwrite;
        if (c.overwrite) {
            auto probe = Image(c.current);
            overwrite = MergeChangedRecords(*probe, *Image(c.opened), *Image(c.mine)).conflicts;
        }
        const RecordMerge merge =
            MergeChangedRecords(*current, *Image(c.opened), *Image(c.mine), overwrite);
        EXPECT_EQ(EntriesOf(*current), c.merged);
        std::vector<int> conflicts;
        for (const RecordConflict& conflict : merge.conflicts) {
            conflicts.push_back(conflict.record);
            EXPECT_EQ(std::memcmp(conflict.theirs, Image(c.current)->Record(conflict.record),
                                  DICTIONARY_SPEED_OFFSET),
                      0);
        }
        EXPECT_EQ(conflicts, c.conflicts);
        EXPECT_EQ(merge.moved, c.moved);
    }
}

TEST(DictionaryWritersTest, NewWordsWithNoFreeRecordLeftAreConflicts) {
    std::vector<Entry> full;
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r)
        full.push_back({r, "w" + std::to_string(r), "\xB1"});
    std::vector<Entry> opened(full.begin(), full.end() - 1);  // the last record was free
    std::vector<Entry> mine = opened;
    mine.push_back({DICTIONARY_RECORD_COUNT - 1, "mine", "\xB2"});
    auto current = Image(full);
    const RecordMerge merge = MergeChangedRecords(*current, *Image(opened), *Image(mine));
    ASSERT_EQ(merge.conflicts.size(), 1u);
    EXPECT_EQ(merge.conflicts[0].record, DICTIONARY_RECORD_COUNT - 1);
    EXPECT_EQ(EntriesOf(*current), full);
}

// Each conflict is asked about once, with the file read again after the answer; a
// record that the other copy changes again while the user is asked is asked about anew.
TEST(DictionaryWritersTest, SaveAsksAboutEachConflictOnceAndWritesTheAnswer) {
    struct Case {
        const char* what;
        std::vector<ConflictAnswer> answers;
        bool changedAgainWhileAsked;
        SaveOutcome outcome;
        int asked;
        std::string word;    // of record 1 afterwards
        bool othersWritten;  // record 3, changed here without conflict
    };
    const Case cases[] = {
        {"overwritten", {ConflictAnswer::kOverwrite}, false, SaveOutcome::kSaved, 1, "mine", true},
        {"kept, the rest written",
         {ConflictAnswer::kKeepTheirs},
         false,
         SaveOutcome::kSaved,
         1,
         "theirs",
         true},
        {"cancelled: nothing written",
         {ConflictAnswer::kCancel},
         false,
         SaveOutcome::kDeclined,
         1,
         "theirs",
         false},
        {"changed again while asked: asked again",
         {ConflictAnswer::kOverwrite, ConflictAnswer::kKeepTheirs},
         true,
         SaveOutcome::kSaved,
         2,
         "again",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string path = dir.File("MURM.DIC");
        WriteBytes(path, ImageBuilder().Entry(1, "old", "\xB1").Speed(200).Take());
        CRetryFile file;
        DictionaryFailures failures;
        DictionaryFileAccess access(file, path, failures);
        auto opened = std::make_unique<DictionaryImage>();
        ASSERT_TRUE(access.Open(FreshImage(200)) && access.Begin(FreshImage(200)) &&
                    access.Read(*opened));
        access.End();
        auto mine = Image({{1, "mine", "\xB1"}, {3, "more", "\xB2"}});
        WriteBytes(path, ImageBuilder().Entry(1, "theirs", "\xB1").Speed(200).Take());
        int asked = 0;
        const SaveOutcome outcome = SaveChangedRecords(
            access, FreshImage(200), *opened, *mine,
            [&](const std::vector<RecordConflict>& conflicts) {
                EXPECT_EQ(conflicts.size(), 1u);
                if (c.changedAgainWhileAsked && asked == 0)
                    WriteBytes(path, ImageBuilder().Entry(1, "again", "\xB1").Speed(200).Take());
                return c.answers[static_cast<size_t>(asked++)];
            },
            [](DictionaryImage&) {});
        access.Close();
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(asked, c.asked);
        const std::vector<uint8_t> bytes = ReadBytes(path);
        EXPECT_EQ(DictionaryFieldText(bytes.data() + DICTIONARY_RECORD_SIZE, DICTIONARY_WORD_SIZE),
                  c.word);
        EXPECT_EQ(DictionaryFieldText(bytes.data() + 3 * DICTIONARY_RECORD_SIZE,
                                      DICTIONARY_WORD_SIZE) == "more",
                  c.othersWritten);
        EXPECT_TRUE(failures.empty());
    }
}
