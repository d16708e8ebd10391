#pragma once
// The English words of an SKK dictionary (SKK-JISYO.L of the skkdic package, EUC-JP) with
// their katakana: lines `server /サーバー/サーバ/` among the entries without okurigana,
// which the file keeps sorted for a binary search. The file is searched in place; a
// corrupt or unsorted file only gives fewer words.
#include <cstddef>
#include <string>
#include <string_view>

#include "reading/DataFile.h"

class SkkDictionary {
public:
    SkkDictionary() = default;
    explicit SkkDictionary(DataFile file);
    explicit SkkDictionary(std::string bytes) : SkkDictionary(DataFile(std::move(bytes))) {}

    bool Empty() const { return !m_any; }

    // The reading of word (ASCII, lower case) in half-width katakana (code page 932):
    // its first candidate written in katakana alone (a middle dot dropped, annotations
    // after ';' ignored). Empty when the word is missing, has no such candidate, or is an
    // abbreviation whose candidates spell out a longer Latin word first (`wi /Wisconsin/
    // ウィスコンシン/`): that katakana reads the long word, not this one.
    std::string Reading(std::string_view word) const;

private:
    DataFile m_file;
    size_t m_begin = 0;  // where the entries without okurigana start
    bool m_any = false;  // whether an entry was seen
};
