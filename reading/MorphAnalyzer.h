#pragma once
// Readings of code page 932 text from the morphological analyser MeCab. The library is
// loaded at run time (dlopen), so the program runs without it: an analyser that could
// not load MeCab or a dictionary it can read tells why in Error() and gives no tokens.
//
// The dictionary is chosen, never the one the system's MeCab configuration points to
// (installing a package can change that): the folder named by the caller (the option
// --mecab-dictionary or the profile), else the environment variable
// MURMO_MECAB_DICTIONARY, else the best one installed of, in this order,
//   /var/lib/mecab/dic/ipadic-utf8  the IPA dictionary: the readings were made and
//                                   measured with it, and it loads fastest;
//   /var/lib/mecab/dic/naist-jdic   the IPA layout with more words;
//   /var/lib/mecab/dic/unidic       UniDic: shorter words (図書 館), and a 470 MB
//                                   matrix that takes longest to load.
// A dictionary is known by the layout of its features (their number, and what the
// part-of-speech fields of a word it must know hold), so each one's reading and
// pronunciation are taken from their own fields; any other dictionary (JUMAN's, one
// that is not UTF-8) is refused with the reason.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One token of the analysis: where its surface is in the text given, its reading (the
// kana it is spelt with: ｺﾝﾆﾁﾊ, ﾄｳｷｮｳ) and its pronunciation (ｺﾝﾆﾁﾜ, ﾄｰｷｮｰ) as the
// dictionary file stores readings (half-width katakana in code page 932, voiced and
// semi-voiced marks as ﾞ and ﾟ, the long vowel as ｰ); empty when the analyser knows
// none for it (unknown words, symbols, Latin letters).
struct MorphToken {
    size_t start = 0;   // byte offset in the text
    size_t length = 0;  // bytes of the surface
    std::string reading;
    std::string pronunciation;
    bool particle = false;  // the dictionary calls it a particle (助詞)
    bool verb = false;      // a verb (動詞)
};

// The dictionaries the analyser reads, known by their layout.
enum class MecabDictionaryKind { kIpadic, kNaistJdic, kUnidic };

class MorphAnalyzer {
public:
    struct Options {
        std::string library = "libmecab.so.2";
        // The dictionary's folder; empty: MURMO_MECAB_DICTIONARY, else the best installed.
        std::string dictionary;
    };

    MorphAnalyzer();
    explicit MorphAnalyzer(const Options& options);
    ~MorphAnalyzer();
    MorphAnalyzer(const MorphAnalyzer&) = delete;
    MorphAnalyzer& operator=(const MorphAnalyzer&) = delete;

    bool Available() const;
    // Why the analyser is not available (UTF-8), empty when it is.
    const std::string& Error() const { return m_error; }
    // The dictionary read: its kind and folder (meaningful only when available).
    MecabDictionaryKind DictionaryKind() const { return m_kind; }
    const std::string& DictionaryFolder() const { return m_folder; }

    // The tokens of text in order; spaces, line ends and bytes that are no character lie
    // between tokens. Nothing when the analyser is not available.
    std::vector<MorphToken> Tokenize(std::string_view text) const;

private:
    struct Library;
    // Opens the dictionary in folder and checks its layout; false with m_error set.
    bool OpenDictionary(Library& lib, const std::string& folder);

    std::unique_ptr<Library> m_lib;
    std::string m_error;
    MecabDictionaryKind m_kind = MecabDictionaryKind::kIpadic;
    std::string m_folder;
    int m_readingField = 7;
    int m_pronunciationField = 8;
};

// The folders tried, in order, when no dictionary is named.
extern const char* const kInstalledMecabDictionaries[3];
// The environment variable and the command-line option that name a dictionary folder.
constexpr char kMecabDictionaryVariable[] = "MURMO_MECAB_DICTIONARY";
constexpr char kMecabDictionaryOption[] = "--mecab-dictionary";

// The name a user knows the dictionary by (UTF-8): "IPA 辞書", "NAIST-jdic", "UniDic".
const char* MecabDictionaryName(MecabDictionaryKind kind);
// Which dictionary reads, for --version and the About box (UTF-8): its name and folder,
// or that there is none and why.
std::string DescribeMecabDictionary(const MorphAnalyzer& analyzer);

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
    // The same analyser, loaded without telling the user anything (the About box asks).
    const MorphAnalyzer& GetQuietly();
    bool Loaded() const { return m_analyzer != nullptr; }
    // Sets the options of the analyser not loaded yet.
    void SetOptions(MorphAnalyzer::Options options) { m_options = std::move(options); }

private:
    MorphAnalyzer::Options m_options;
    std::unique_ptr<MorphAnalyzer> m_analyzer;
    bool m_told = false;
};
