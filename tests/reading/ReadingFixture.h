#pragma once
// A word table with the built-in words, and the reading a text gets through the readings
// placed in it (AutomaticReadings) and the conversion: what the speak command does.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/Cp932.h"
#include "reading/AutoKanji.h"
#include "speech/ReadingConverter.h"
#include "speech/WordIndex.h"

inline std::string Sjis(const char* utf8) {
    return cp932::FromUtf8ToCp932(utf8);
}

class ReadingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_table = std::make_unique<WordTable>();
        m_table->Reset();
        m_state = std::make_unique<SpeechState>();
    }
    void AddUserWord(const char* word, const char* reading) {
        int slot = BUILTIN_WORD_COUNT;
        while (!m_table->IsEmptySlot(slot)) ++slot;
        std::strcpy(m_table->word[slot], Sjis(word).c_str());
        std::strcpy(m_table->reading[slot], Sjis(reading).c_str());
    }
    // The reading of text (code page 932) with choices, the analyser and the Latin reader
    // given or not.
    std::string ConvertWith(const std::string& text, ReadingChoices choices,
                            const MorphAnalyzer* analyzer, SharedLatinWords* latin) {
        const ReadingAids aids = AutomaticReadings(text, *m_table, analyzer, choices, latin);
        ConvertTextToReading(*m_state, *m_table, m_index, text.data(), text.size(), &aids);
        return std::string(m_state->reading, static_cast<size_t>(m_state->readingLength));
    }

    std::unique_ptr<WordTable> m_table;
    std::unique_ptr<SpeechState> m_state;
    WordIndex m_index;
};
