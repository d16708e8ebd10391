#pragma once
// Shared helpers of the dictionary tests: a scratch folder, a recorder for message
// boxes, building dictionary images and reading files back.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/MessageBox.h"
#include "dictionary/DictionaryFile.h"
#include "dictionary/SpeechSettings.h"
#include "support/MessageRecorder.h"

namespace dicttest {

class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/murmo-dict-XXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

struct ShownBox {
    std::string text;
    unsigned type;
    bool operator==(const ShownBox&) const = default;
};

// The boxes a recorder saw, as text and type.
inline std::vector<ShownBox> Boxes(const MessageRecorder& recorder) {
    std::vector<ShownBox> boxes;
    for (const MessageRecorder::Shown& box : recorder.shown) boxes.push_back({box.text, box.type});
    return boxes;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A dictionary file under construction: 32768 zero bytes.
struct ImageBuilder {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(DICTIONARY_FILE_SIZE, 0);

    // Raw field contents: word and reading are copied as given, cut to their fields.
    ImageBuilder& Entry(int record, const std::string& word, const std::string& reading) {
        uint8_t* r = bytes.data() + DICTIONARY_RECORD_SIZE * record;
        std::memcpy(r + DICTIONARY_WORD_OFFSET, word.data(),
                    std::min<size_t>(word.size(), DICTIONARY_WORD_SIZE));
        std::memcpy(r + DICTIONARY_READING_OFFSET, reading.data(),
                    std::min<size_t>(reading.size(), DICTIONARY_READING_SIZE));
        return *this;
    }
    ImageBuilder& Speed(int32_t speed) {
        bytes[DICTIONARY_SPEED_OFFSET] = static_cast<uint8_t>(speed & 0xFF);
        bytes[DICTIONARY_SPEED_OFFSET + 1] = static_cast<uint8_t>((speed >> 8) & 0xFF);
        return *this;
    }
    std::vector<uint8_t> Take(size_t size = DICTIONARY_FILE_SIZE) const {
        return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)};
    }
};

// The user part of a word table: (word, reading) of slots 14 onward up to the first
// empty slot.
inline std::vector<std::pair<std::string, std::string>> UserEntries(const WordTable& table) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int slot = BUILTIN_WORD_COUNT; slot < WORD_TABLE_CAPACITY && !table.IsEmptySlot(slot);
         ++slot)
        entries.emplace_back(table.word[slot], table.reading[slot]);
    return entries;
}

// Failures shown as the editor shows them, by their fixed texts only.
inline void ShowFailures(const DictionaryFailures& failures) {
    for (const DictionaryFailure& f : failures)
        AfxMessageBox(DictionaryFaultText(f.fault), DictionaryFaultBoxType(f.fault));
}

// A load as the speech engine takes it: the words and the speed into table and settings.
inline void LoadInto(DictionaryStore& store, WordTable& table, SpeechSettings& settings) {
    const DictionaryLoad load = LoadDictionary(store, settings.speed);
    if (load.opened) RebuildWordTable(store.image, table);
    if (load.speed) settings.speed = *load.speed;
    ShowFailures(load.failures);
}

// The speed dialog's OK: both settings take effect, the speed goes into the file.
inline void SaveFrom(DictionaryStore& store, SpeechSettings& settings, int32_t speed,
                     int32_t repeat) {
    settings.speed = speed;
    settings.repeat = repeat;
    ShowFailures(SaveSpeechSettings(store, speed));
}

}  // namespace dicttest
