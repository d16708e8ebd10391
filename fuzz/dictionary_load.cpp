// The dictionary loader on any file of 0 to 40,000 bytes: loading never writes the file
// (an empty one is filled as new), saving the speed changes nothing but bytes 30-31 of a
// whole image and nothing at all of a file of another size, and the word table holds
// only what fits.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/MessageBox.h"
#include "dictionary/DictionaryFile.h"
#include "dictionary/SpeechSettings.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

class SilentMessages : public MessageBoxHandler {
public:
    int Show(const std::string&, unsigned) override { return IDOK; }
};

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                              std::string("/murmo-fuzz-XXXXXX");
        Check(mkdtemp(pattern.data()) != nullptr);
        return pattern;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 40000) return -1;
    static SilentMessages silent;
    SetMessageBoxHandler(&silent);
    const std::string path = Folder() + "/MURM.DIC";
    const std::vector<uint8_t> original(data, data + size);
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        Check(f != nullptr);
        if (size > 0) Check(std::fwrite(data, 1, size, f) == size);
        Check(std::fclose(f) == 0);
    }

    WordTable table;
    table.Reset();
    SpeechSettings settings;
    DictionaryStore store;
    store.path = path;
    const DictionaryLoad load = LoadDictionary(store, settings.speed);
    if (load.opened) RebuildWordTable(store.image, table);
    if (load.speed) settings.speed = *load.speed;

    const std::vector<uint8_t> loaded = ReadAll(path);
    if (size == 0) {
        Check(loaded.size() == DICTIONARY_FILE_SIZE);  // filled as a new file, speed 200
        for (size_t i = 0; i < loaded.size(); ++i)
            Check(loaded[i] == (i == DICTIONARY_SPEED_OFFSET ? 200 : 0));
    } else {
        Check(loaded == original);
    }
    Check(settings.speed >= 0 && settings.speed <= 1000);
    for (int slot = 0; slot < BUILTIN_WORD_COUNT; ++slot)
        Check(std::strcmp(table.word[slot], kBuiltinWords[slot].word) == 0);
    for (int slot = BUILTIN_WORD_COUNT; slot < WORD_TABLE_CAPACITY; ++slot) {
        const size_t word = strnlen(table.word[slot], WORD_FIELD_SIZE);
        const size_t reading = strnlen(table.reading[slot], READING_FIELD_SIZE);
        Check(word <= MAX_WORD_BYTES && reading <= MAX_READING_BYTES);
        Check((word == 0) == (reading == 0));
    }

    SaveSpeechSettings(store, 777);
    const std::vector<uint8_t> saved = ReadAll(path);
    const std::vector<uint8_t>& before = size == 0 ? loaded : original;
    if (before.size() != DICTIONARY_FILE_SIZE) {
        Check(saved == before);  // no dictionary: never written
        unlink(path.c_str());
        SetMessageBoxHandler(nullptr);
        return 0;
    }
    Check(saved.size() == before.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        if (i == DICTIONARY_SPEED_OFFSET)
            Check(saved[i] == (777 & 0xFF));
        else if (i == DICTIONARY_SPEED_OFFSET + 1)
            Check(saved[i] == (777 >> 8));
        else
            Check(saved[i] == (i < before.size() ? before[i] : 0));
    }
    unlink(path.c_str());
    SetMessageBoxHandler(nullptr);
    return 0;
}
