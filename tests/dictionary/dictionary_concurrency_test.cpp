// Several running copies on one MURM.DIC at once, each in a process of its own: whole
// images only, and nobody told of a failure that is only another copy's work.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dictionary/DictionaryRecords.h"
#include "dictionary/DictionaryTestSupport.h"
#include "gtest/gtest.h"

using namespace dicttest;

namespace {

// Larger runs for a long local check: MURMO_STRESS_SCALE=10.
int Scale() {
    const char* scale = std::getenv("MURMO_STRESS_SCALE");
    return scale != nullptr && std::atoi(scale) > 0 ? std::atoi(scale) : 1;
}

// Runs each body in a process of its own, all released at once; returns their exit codes.
std::vector<int> RunTogether(const std::vector<std::function<int()>>& bodies) {
    int gate[2];
    EXPECT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (const auto& body : bodies) {
        pid_t pid = fork();
        if (pid == 0) {
            close(gate[1]);
            char c;
            (void)!read(gate[0], &c, 1);  // returns when the parent closes the gate
            std::fflush(nullptr);
            _exit(body());
        }
        children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    std::vector<int> codes;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status));
    }
    return codes;
}

// The image of generation g: every byte of every record g, the speed g.
void FillGeneration(DictionaryImage& image, int g) {
    std::memset(image.bytes, g, sizeof image.bytes);
    image.SetSpeed(g);
}

// The generation an image is wholly of, or -1 for an image made of two.
int GenerationOf(const DictionaryImage& image) {
    const int g = image.bytes[0];
    for (int i = 0; i < DICTIONARY_FILE_SIZE; ++i) {
        if (i == DICTIONARY_SPEED_OFFSET + 1) continue;  // the speed's high byte is 0
        if (image.bytes[i] != g) return -1;
    }
    return image.Speed() == g ? g : -1;
}

struct Store {
    WordTable table;
    SpeechSettings settings;
    std::unique_ptr<DictionaryStore> store;
    explicit Store(const std::string& path) {
        table.Reset();
        store = std::make_unique<DictionaryStore>();
        store->path = path;
    }
};

TEST(DictionaryConcurrencyTest, ReadersNeverSeeHalfOfOneImageAndHalfOfAnother) {
    ScratchDir dir;
    const std::string path = dir.File("MURM.DIC");
    {
        DictionaryImage first;
        FillGeneration(first, 1);
        WriteBytes(path, std::vector<uint8_t>(first.bytes, first.bytes + DICTIONARY_FILE_SIZE));
    }
    const int writers = 4, readers = 4, writes = 40 * Scale(), reads = 100 * Scale();
    std::vector<std::function<int()>> bodies;
    for (int w = 0; w < writers; ++w) {
        bodies.push_back([&, w] {
            CRetryFile file;
            auto image = std::make_unique<DictionaryImage>();
            DictionaryFailures failures;
            for (int i = 0; i < writes; ++i) {
                const int g = 2 + (w * writes + i) % 200;
                UpdateDictionary(
                    file, path, 200, *image,
                    [g](DictionaryImage& current) {
                        FillGeneration(current, g);
                        return true;
                    },
                    failures);
            }
            return failures.empty() ? 0 : 1;
        });
    }
    for (int r = 0; r < readers; ++r) {
        bodies.push_back([&] {
            Store s(path);
            MessageRecorder recorder;
            int torn = 0;
            for (int i = 0; i < reads; ++i) {
                LoadInto(*s.store, s.table, s.settings);
                if (GenerationOf(s.store->image) < 0) ++torn;
            }
            if (!recorder.shown.empty()) return 2;
            return torn == 0 ? 0 : 3;
        });
    }
    const std::vector<int> codes = RunTogether(bodies);
    for (size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(codes[i], 0) << "1: a writer was told of a failure, 2: a reader was, "
                                  "3: a reader saw a torn image";
    }
    DictionaryImage last;
    const std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(DICTIONARY_FILE_SIZE));
    std::memcpy(last.bytes, bytes.data(), bytes.size());
    EXPECT_GE(GenerationOf(last), 1);
}

TEST(DictionaryConcurrencyTest, CopiesCreatingTheFileAtOnceMakeOneWholeImage) {
    for (int round = 0; round < 10 * Scale(); ++round) {
        SCOPED_TRACE(round);
        ScratchDir dir;
        const std::string path = dir.File("MURM.DIC");
        std::vector<std::function<int()>> bodies(8, [&] {
            Store s(path);
            MessageRecorder recorder;
            LoadInto(*s.store, s.table, s.settings);
            if (!recorder.shown.empty()) return 1;
            return s.settings.speed == 200 ? 0 : 2;
        });
        for (int code : RunTogether(bodies)) EXPECT_EQ(code, 0);
        EXPECT_EQ(ReadBytes(path), ImageBuilder().Speed(200).Take());
        // Nothing is left of the copies' own temporary files.
        int entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
            ++entries;
        EXPECT_EQ(entries, 1);
    }
}

}  // namespace

namespace {

// The words of the file's records.
std::set<std::string> WordsIn(const std::string& path) {
    std::set<std::string> words;
    const std::vector<uint8_t> bytes = ReadBytes(path);
    for (size_t r = 0; r + DICTIONARY_RECORD_SIZE <= bytes.size(); r += DICTIONARY_RECORD_SIZE)
        words.insert(DictionaryFieldText(bytes.data() + r, DICTIONARY_WORD_SIZE));
    return words;
}

// Registers entries as the list of unknown words does; the words that were reported
// registered are appended to report, a line each.
bool RegisterReporting(const std::string& path, const std::vector<WordEntry>& entries,
                       const std::string& report) {
    CRetryFile file;
    const RegisterResult result = RegisterWords(file, path, 200, entries);
    if (!result.written || result.registered != static_cast<int>(entries.size())) return false;
    std::ofstream out(report, std::ios::app);
    for (const WordEntry& e : entries) out << e.word << "\n";
    return true;
}

// Copies that register words one at a time (r<copy>_<n>), each reporting what it was told
// registered in dir's reported-r<copy>; a body returns 1 when a registration fails.
void AddRegistrars(std::vector<std::function<int()>>& bodies, const std::string& path,
                   const ScratchDir& dir, int registrars, int singles) {
    for (int c = 0; c < registrars; ++c) {
        bodies.push_back([&path, &dir, c, singles] {
            MessageRecorder recorder;
            for (int i = 0; i < singles; ++i)
                if (!RegisterReporting(
                        path, {{"r" + std::to_string(c) + "_" + std::to_string(i), "\xB1"}},
                        dir.File("reported-r" + std::to_string(c))))
                    return 1;
            return 0;
        });
    }
}

// Counts the words of dir's reported-* files in *reported and those the file at path holds
// in *found; a word reported and gone fails the test.
void CountReported(const ScratchDir& dir, const std::string& path, int* reported, int* found) {
    const std::set<std::string> kept = WordsIn(path);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().rfind("reported-", 0) != 0) continue;
        std::ifstream in(entry.path());
        for (std::string word; std::getline(in, word);) {
            ++*reported;
            if (kept.count(word))
                ++*found;
            else
                ADD_FAILURE() << word << " was reported registered and is gone";
        }
    }
}

}  // namespace

// Copies registering words one at a time, others importing batches (one of them the
// program's --dict-import) and others changing the speed, all at once: every word that was reported
// registered is in the file at the end, and the speed is one that was saved.
TEST(DictionaryConcurrencyTest, EveryWordReportedRegisteredIsKept) {
    const int trials = 3 * Scale(), registrars = 4, importers = 2, speeders = 2;
    const int singles = 30, batches = 8, batch = 5, saves = 30;
    int reported = 0, found = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE(trial);
        ScratchDir dir;
        const std::string path = dir.File("MURM.DIC");
        WriteBytes(path, ImageBuilder().Speed(200).Take());
        std::vector<std::function<int()>> bodies;
        AddRegistrars(bodies, path, dir, registrars, singles);
        for (int c = 0; c < importers; ++c) {
            bodies.push_back([&, c] {
                for (int b = 0; b < batches; ++b) {
                    std::vector<WordEntry> entries;
                    for (int i = 0; i < batch; ++i)
                        entries.push_back({"i" + std::to_string(c) + "_" + std::to_string(b) + "_" +
                                               std::to_string(i),
                                           "\xB2"});
                    if (!RegisterReporting(path, entries,
                                           dir.File("reported-i" + std::to_string(c))))
                        return 2;
                }
                return 0;
            });
        }
        // The program's own --dict-import, a word a line of a UTF-8 CSV.
        bodies.push_back([&] {
            for (int b = 0; b < batches; ++b) {
                const std::string csv = dir.File("batch" + std::to_string(b) + ".csv");
                std::ofstream(csv) << "p" << b << "_0,\xEF\xBD\xB1\np" << b << "_1,\xEF\xBD\xB1\n";
                const std::string command = "HOME='" + dir.path() + "' '" + MURMO_BINARY +
                                            "' --dictionary '" + path + "' --dict-import '" + csv +
                                            "' 2>/dev/null";
                const int status = std::system(command.c_str());
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 4;
                std::ofstream(dir.File("reported-p"), std::ios::app)
                    << "p" << b << "_0\np" << b << "_1\n";
            }
            return 0;
        });
        for (int c = 0; c < speeders; ++c) {
            bodies.push_back([&, c] {
                Store s(path);
                MessageRecorder recorder;
                for (int i = 0; i < saves; ++i) {
                    // A copy that loaded once, then changes the speed again and again.
                    if (i % 10 == 0) LoadInto(*s.store, s.table, s.settings);
                    SaveFrom(*s.store, s.settings, 300 + c, REPEAT_OFF);
                }
                return recorder.shown.empty() ? 0 : 3;
            });
        }
        for (int code : RunTogether(bodies))
            EXPECT_EQ(code, 0) << "1, 2, 4: a registration failed, 3: a save";
        CountReported(dir, path, &reported, &found);
        const std::vector<uint8_t> bytes = ReadBytes(path);
        ASSERT_EQ(bytes.size(), static_cast<size_t>(DICTIONARY_FILE_SIZE));
        const int speed =
            bytes[DICTIONARY_SPEED_OFFSET] | (bytes[DICTIONARY_SPEED_OFFSET + 1] << 8);
        EXPECT_TRUE(speed == 300 || speed == 301) << speed;
    }
    EXPECT_EQ(reported,
              trials * (registrars * singles + importers * batches * batch + 2 * batches));
    std::printf("trials %d, words reported registered %d, found %d\n", trials, reported, found);
}

// Copies registering words while another program replaces the file again and again, as
// sync and backup tools do (under the lock: a copy of the file renamed over it): every
// word that was reported registered is in the file the path names at the end.
TEST(DictionaryConcurrencyTest, WordsReportedRegisteredSurviveTheFileBeingReplaced) {
    const int trials = 3 * Scale(), registrars = 4, singles = 30, replacements = 40;
    int reported = 0, found = 0, replaced = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE(trial);
        ScratchDir dir;
        const std::string path = dir.File("MURM.DIC");
        WriteBytes(path, ImageBuilder().Speed(200).Take());
        std::vector<std::function<int()>> bodies;
        AddRegistrars(bodies, path, dir, registrars, singles);
        bodies.push_back([&] {
            const std::string copy = dir.File("copy");
            for (int i = 0; i < replacements; ++i) {
                const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
                struct flock lock {};
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                lock.l_len = DICTIONARY_FILE_SIZE;
                if (fd < 0 || fcntl(fd, F_OFD_SETLKW, &lock) != 0) return 2;
                WriteBytes(copy, ReadBytes(path));
                if (std::rename(copy.c_str(), path.c_str()) != 0) return 3;
                ::close(fd);
                usleep(2000);  // the tool's own work before the next round
            }
            return 0;
        });
        for (int code : RunTogether(bodies))
            EXPECT_EQ(code, 0) << "1: a registration failed, 2, 3: a replacement";
        replaced += replacements;
        CountReported(dir, path, &reported, &found);
    }
    EXPECT_EQ(reported, trials * registrars * singles);
    std::printf("trials %d, replacements %d, words reported registered %d, found %d\n", trials,
                replaced, reported, found);
}

namespace {

// Starts body in a process of its own that runs it again and again until it is killed,
// counting the runs it finished in *finished (memory shared with the parent).
pid_t StartLooping(const std::function<void(int)>& body, std::atomic<int>* finished) {
    const pid_t pid = fork();
    if (pid == 0) {
        for (int i = 0;; ++i) {
            body(i);
            finished->fetch_add(1);
            // A writer that takes the lock again at once keeps the others, which wait for it
            // between tries, out for seconds (one finished nothing in all 40 trials of a
            // busy test run); a program saves again only after some work of its own.
            usleep(1000);
        }
    }
    return pid;
}

// What a record of the killed writers' file may hold: nothing, or one whole word of theirs
// ("s", "r", "e" or "u", then digits) with its reading ｱ.
bool WholeRecord(const uint8_t* record) {
    const std::string word = DictionaryFieldText(record, DICTIONARY_WORD_SIZE);
    const std::string reading =
        DictionaryFieldText(record + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE);
    if (word.empty() && reading.empty()) return true;
    if (word.size() < 2 || std::string("reu").find(word[0]) == std::string::npos) return false;
    for (size_t i = 1; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9') return false;
    return reading == "\xB1";
}

}  // namespace

// kill -9 in the middle of a save, over and over, from each of the dictionary's writers
// at once: the speed dialog, the registration dialog and the dictionary editor (records
// changed since they were read), the list of unknown words (words into free records).
// The file is always one whole image of whole records, and the next copies go on using it
// (a lock dies with its holder).
TEST(DictionaryConcurrencyTest, WritersKilledInTheMiddleOfASaveNeverTearTheFile) {
    ScratchDir dir;
    const std::string path = dir.File("MURM.DIC");
    WriteBytes(path, ImageBuilder().Speed(200).Take());
    const int trials = 40 * Scale();
    // Records changed as a dialog changes them: read, one record edited, saved.
    auto editing = [&path](char prefix, int record) {
        return [&path, prefix, record](int i) {
            MessageRecorder recorder;
            CRetryFile file;
            DictionaryFailures failures;
            DictionaryFileAccess access(file, path, failures);
            auto opened = std::make_unique<DictionaryImage>();
            if (!access.Open(FreshImage(200)) || !access.Begin(FreshImage(200)) ||
                !access.Read(*opened))
                return;
            access.End();
            auto mine = std::make_unique<DictionaryImage>(*opened);
            StoreDictionaryField(mine->Record(record) + DICTIONARY_WORD_OFFSET,
                                 DICTIONARY_WORD_SIZE, prefix + std::to_string(i), MAX_WORD_BYTES);
            StoreDictionaryField(mine->Record(record) + DICTIONARY_READING_OFFSET,
                                 DICTIONARY_READING_SIZE, "\xB1", MAX_READING_BYTES);
            SaveChangedRecords(
                access, FreshImage(200), *opened, *mine,
                [](const std::vector<RecordConflict>&) { return ConflictAnswer::kOverwrite; },
                [](DictionaryImage&) {});
        };
    };
    // One counter of finished saves a writer, shared with the writers' processes.
    constexpr int kWriters = 4;
    void* shared = mmap(nullptr, sizeof(std::atomic<int>) * kWriters, PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* finished = new (shared) std::atomic<int>[kWriters];
    int killed = 0;
    int saves[kWriters] = {};
    for (int trial = 0; trial < trials; ++trial) {
        for (int w = 0; w < kWriters; ++w) finished[w] = 0;
        int next = 0;
        auto looping = [&](const std::function<void(int)>& body) {
            return StartLooping(body, &finished[next++]);
        };
        std::vector<pid_t> writers = {
            looping([&path](int i) {
                MessageRecorder recorder;
                Store s(path);
                SaveSpeechSettings(*s.store, 300 + i % 2);
            }),
            looping(editing('r', 1 + trial % 500)),
            looping(editing('e', 501 + trial % 500)),
            looping([&path, trial](int i) {
                MessageRecorder recorder;
                CRetryFile file;
                RegisterWords(file, path, 200,
                              {{"u" + std::to_string(trial * 100000 + i), "\xB1"}});
            }),
        };
        // Killed early in their first saves, or, every other trial, once each has saved (or
        // 1 s has passed on a busy machine) at some moment of their next saves.
        for (int waited = 0; trial % 2 == 1 && waited < 1000; ++waited) {
            bool all = true;
            for (int w = 0; w < kWriters; ++w) all = all && finished[w] > 0;
            if (all) break;
            usleep(1000);
        }
        usleep(static_cast<useconds_t>(2000 + (trial * 7919) % 20000));
        for (pid_t pid : writers) kill(pid, SIGKILL);
        for (int w = 0; w < kWriters; ++w) saves[w] += finished[w];
        for (pid_t pid : writers) {
            int status = 0;
            waitpid(pid, &status, 0);
            killed += WIFSIGNALED(status) ? 1 : 0;
        }
        const std::vector<uint8_t> bytes = ReadBytes(path);
        ASSERT_EQ(bytes.size(), static_cast<size_t>(DICTIONARY_FILE_SIZE)) << "trial " << trial;
        for (int r = 1; r < DICTIONARY_RECORD_COUNT; ++r)
            ASSERT_TRUE(WholeRecord(bytes.data() + r * DICTIONARY_RECORD_SIZE))
                << "trial " << trial << ", record " << r;
        const int speed =
            bytes[DICTIONARY_SPEED_OFFSET] | (bytes[DICTIONARY_SPEED_OFFSET + 1] << 8);
        ASSERT_TRUE(speed == 200 || speed == 300 || speed == 301) << speed;
    }
    munmap(shared, sizeof(std::atomic<int>) * kWriters);
    EXPECT_EQ(killed, kWriters * trials);
    // Each writer finished saves in between the kills: the file holds what they wrote.
    for (int w = 0; w < kWriters; ++w) EXPECT_GT(saves[w], 0) << "writer " << w;
    const std::set<std::string> words = WordsIn(path);
    std::printf(
        "trials %d, writers killed in the middle of their work %d, saves finished"
        " %d %d %d %d, words kept %zu\n",
        trials, killed, saves[0], saves[1], saves[2], saves[3], words.size() - 1);
}
