#pragma once
// Readings of code page 932 text from the morphological analyser MeCab with the IPA
// dictionary. The library is loaded at run time (dlopen), so the program runs without
// it: an analyser that could not load MeCab or its dictionary tells why in Error() and
// gives no tokens.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One token of the analysis: where its surface is in the text given and its reading as
// the dictionary file stores readings (half-width katakana in code page 932, voiced and
// semi-voiced marks as ﾞ and ﾟ, the long vowel as ｰ); empty when the analyser knows no
// reading for it (unknown words, symbols, Latin letters).
struct MorphToken {
    size_t start = 0;   // byte offset in the text
    size_t length = 0;  // bytes of the surface
    std::string reading;
    bool particle = false;  // the dictionary calls it a particle (助詞)
};

class MorphAnalyzer {
public:
    struct Options {
        std::string library = "libmecab.so.2";
        // Passed to mecab_new2, e.g. "-d /path/to/dic"; empty takes the system's mecabrc.
        std::string arguments;
    };

    MorphAnalyzer();
    explicit MorphAnalyzer(const Options& options);
    ~MorphAnalyzer();
    MorphAnalyzer(const MorphAnalyzer&) = delete;
    MorphAnalyzer& operator=(const MorphAnalyzer&) = delete;

    bool Available() const;
    // Why the analyser is not available (UTF-8), empty when it is.
    const std::string& Error() const { return m_error; }

    // The tokens of text in order; spaces, line ends and bytes that are no character lie
    // between tokens. Nothing when the analyser is not available.
    std::vector<MorphToken> Tokenize(std::string_view text) const;

private:
    struct Library;
    std::unique_ptr<Library> m_lib;
    std::string m_error;
};

// The half-width reading (code page 932) of a reading in full-width katakana or hiragana
// (UTF-8), as the dictionary file stores it; empty when it holds anything else.
std::string HalfWidthReading(std::string_view utf8);

// The message told once when readings cannot be suggested (UTF-8).
std::string AnalyzerUnavailableMessage(const MorphAnalyzer& analyzer);

// The analyser of a process, loaded at its first use. When MeCab or its dictionary
// cannot be loaded, the first use tells the user so (once) and every use gets the
// analyser that is not available, so that callers go on without suggestions.
class SharedMorphAnalyzer {
public:
    SharedMorphAnalyzer() = default;
    explicit SharedMorphAnalyzer(MorphAnalyzer::Options options) : m_options(std::move(options)) {}

    const MorphAnalyzer& Get();
    bool Loaded() const { return m_analyzer != nullptr; }

private:
    MorphAnalyzer::Options m_options;
    std::unique_ptr<MorphAnalyzer> m_analyzer;
};
