// Several running copies on one MURM.DIC at once, each in a process of its own: whole
// images only, and nobody told of a failure that is only another copy's work.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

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
            Store s(path);
            MessageRecorder recorder;
            for (int i = 0; i < writes; ++i) {
                const int g = 2 + (w * writes + i) % 200;
                FillGeneration(s.store->image, g);
                s.store->imageComplete = true;  // write this image, not the file's
                SaveFrom(*s.store, s.settings, g, REPEAT_OFF);
            }
            return recorder.shown.empty() ? 0 : 1;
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
            return s.settings.speed == 200 && s.store->imageComplete ? 0 : 2;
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
