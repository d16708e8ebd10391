#pragma once
// Latin words read as words under 「発音どおりに読む」: the katakana of an SKK dictionary's
// English entries (skkdic), else the CMU Pronouncing Dictionary's phonemes (festlex-cmu),
// else its letter-to-sound rules, the phonemes turned into morae by PhonemeKana. Acronyms
// (two to five capitals that no dictionary has as a word, or letters with no vowel) are
// spelt with the letters' names as they are said. A word is first looked up whole, then
// in its parts: camelCase, hyphens and apostrophes split it (GitHub: Git Hub), digits end
// it (MP3: MP, then the number).
//
// The dictionaries are data files of Debian packages, found at run time (paths below);
// a missing, empty or corrupt file only means fewer words.
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "reading/CmuDictionary.h"
#include "reading/LetterToSound.h"
#include "reading/SkkDictionary.h"
#include "speech/ReadingAids.h"

class LatinWords {
public:
    struct Paths {
        std::string skk;       // SKK-JISYO.L
        std::string cmu;       // cmudict-0.4.out
        std::string cmuRules;  // cmu_lts_rules.scm
    };
    // The packages' files, or those named by MURMO_SKK_DICTIONARY (a file) and
    // MURMO_CMU_DICTIONARY (the folder of both CMU files) when set.
    static Paths DefaultPaths();

    LatinWords() = default;  // reads nothing: not available
    // Opens the dictionaries; the rules, the largest file to read, are read at the first
    // word that no dictionary has.
    explicit LatinWords(const Paths& paths);
    LatinWords(SkkDictionary skk, CmuDictionary cmu, LetterToSound rules);

    // Whether any dictionary was found: without one, Latin words are left to the spelling.
    bool Available() const { return !m_skk.Empty() || !m_cmu.Empty() || m_rulesFound; }

    // The reading (half-width katakana, code page 932) of word: ASCII letters, possibly
    // joined by '-' or '\''. Empty when not available or word holds no letter.
    std::string Reading(std::string_view word) const;

private:
    std::string ReadPart(std::string_view part) const;
    std::string LookUp(const std::string& lower) const;
    const LetterToSound& Rules() const;

    SkkDictionary m_skk;
    CmuDictionary m_cmu;
    std::string m_rulesPath;
    bool m_rulesFound = false;
    mutable std::once_flag m_rulesOnce;
    mutable std::unique_ptr<LetterToSound> m_rules;
};

// The message told once when neither package is installed (UTF-8).
std::string LatinWordsUnavailableMessage();

// The Latin words of a process, read at the first Latin word, once, whichever thread
// asks first (the others wait for it).
class SharedLatinWords {
public:
    SharedLatinWords() : m_paths(LatinWords::DefaultPaths()) {}
    explicit SharedLatinWords(LatinWords::Paths paths) : m_paths(std::move(paths)) {}
    // Words already read (tests, fuzzing).
    explicit SharedLatinWords(std::unique_ptr<LatinWords> words)
        : m_words(std::move(words)), m_loaded(true) {}

    const LatinWords& Get();
    bool Loaded() const { return m_loaded.load(); }
    // The message to tell, the first time it is asked for after the dictionaries were
    // found missing; empty otherwise (and every later time).
    std::string TakeNotice();

private:
    LatinWords::Paths m_paths;
    std::once_flag m_once;
    std::unique_ptr<LatinWords> m_words;
    std::atomic<bool> m_loaded{false};
    std::atomic<bool> m_told{false};
};

// Places the readings of the Latin words of text (ASCII or full-width letters) in
// suggested (in text order, not overlapping), skipping every word that touches a byte
// flagged in read (a word of the table or an author's reading reads it). A suggestion
// already placed on exactly a Latin word stays; one inside a Latin word gives way to
// the word's reading. Reads the dictionaries at the first Latin word; places nothing
// when they are not available.
void PlaceLatinReadings(std::string_view text, const std::vector<bool>& read,
                        SharedLatinWords& latin, std::vector<PlacedReading>& suggested);
