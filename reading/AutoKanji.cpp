#include "reading/AutoKanji.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "reading/MorphAnalyzer.h"
#include "reading/UnknownWords.h"
#include "speech/WordIndex.h"

namespace {

// Whether some place of word in text (at any byte, as the conversion matches) overlaps a
// byte that is read already.
bool OverlapsReadBytes(std::string_view text, const std::string& word,
                       const std::vector<bool>& read) {
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1))
        for (size_t i = at; i < at + word.size(); ++i)
            if (read[i]) return true;
    return false;
}

}  // namespace

SuggestedWordsLoan::SuggestedWordsLoan(WordTable& table, std::string_view text,
                                       const MorphAnalyzer& analyzer)
    : table_(table) {
    if (!analyzer.Available()) return;
    auto index = std::make_unique<WordIndex>();
    const std::vector<bool> read = BytesReadByWords(text, table, *index);
    std::vector<UnknownWord> words = FindUnknownWords(text, table, *index, &analyzer);
    words.erase(std::remove_if(words.begin(), words.end(),
                               [&](const UnknownWord& w) {
                                   return w.reading.empty() ||
                                          OverlapsReadBytes(text, w.word, read);
                               }),
                words.end());
    // The most frequent words get the slots there are; among those the longest come first,
    // so that of two words at one place the longer one is read.
    while (first_ < WORD_TABLE_CAPACITY && !table.IsEmptySlot(first_)) ++first_;
    const size_t room = static_cast<size_t>(WORD_TABLE_CAPACITY - first_);
    if (words.size() > room) words.resize(room);
    std::stable_sort(words.begin(), words.end(), [](const UnknownWord& a, const UnknownWord& b) {
        return a.word.size() > b.word.size();
    });
    for (const UnknownWord& w : words) {
        const int slot = first_ + count_;
        std::memset(table.word[slot], 0, WORD_FIELD_SIZE);
        std::memset(table.reading[slot], 0, READING_FIELD_SIZE);
        std::memcpy(table.word[slot], w.word.data(), w.word.size());
        std::memcpy(table.reading[slot], w.reading.data(), w.reading.size());
        ++count_;
    }
}

SuggestedWordsLoan::~SuggestedWordsLoan() {
    for (int slot = first_; slot < first_ + count_; ++slot) {
        std::memset(table_.word[slot], 0, WORD_FIELD_SIZE);
        std::memset(table_.reading[slot], 0, READING_FIELD_SIZE);
    }
}
