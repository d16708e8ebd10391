#pragma once
// The editor fixture with a MURM.DIC of the test's own, for the dialogs that edit it.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "core/Cp932.h"
#include "editor/EditorFixture.h"
#include "framework/Dialog.h"

class DictionaryFileFixture : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        m_dictionary->path = FilePath("MURM.DIC").toStdString();
    }
    void TearDown() override {
        CDialog::s_modalHook = nullptr;
        EditorFixture::TearDown();
    }
    std::vector<uint8_t> FileBytes() const {
        std::ifstream in(m_dictionary->path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A file of records (record, word, reading in UTF-8) and a speed.
    void WriteDictionary(const std::vector<std::tuple<int, const char*, const char*>>& entries,
                         int speed) {
        DictionaryImage image{};
        for (const auto& [r, word, reading] : entries) {
            const std::string w = cp932::FromUtf8ToCp932(word);
            const std::string y = cp932::FromUtf8ToCp932(reading);
            std::memcpy(image.Record(r) + DICTIONARY_WORD_OFFSET, w.data(), w.size());
            std::memcpy(image.Record(r) + DICTIONARY_READING_OFFSET, y.data(), y.size());
        }
        image.SetSpeed(speed);
        std::ofstream out(m_dictionary->path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.bytes), DICTIONARY_FILE_SIZE);
    }
};
