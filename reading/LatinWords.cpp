#include "reading/LatinWords.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "reading/DataFile.h"
#include "reading/MorphAnalyzer.h"
#include "reading/PhonemeKana.h"
#include "speech/ReadingConverter.h"

namespace {

// Larger files are no dictionary of these packages (theirs are 3-5 MB).
constexpr size_t kMaxFileBytes = 64u << 20;
// No dictionary holds a longer word; longer parts go straight to the rules.
constexpr size_t kMaxLookUp = 64;
// Acronyms are spelt up to this many capitals.
constexpr size_t kMaxAcronym = 5;

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool IsLetter(char c) {
    return IsUpper(c) || IsLower(c);
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (IsUpper(c)) c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool HasVowel(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const char l = IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
        return l == 'a' || l == 'e' || l == 'i' || l == 'o' || l == 'u' || l == 'y';
    });
}

std::string Spelt(std::string_view s) {
    std::string out;
    for (char c : s) out += LetterName(c);
    return out;
}

// The parts of a word: runs of letters split at '-' and where camelCase starts a
// new word (a capital after a small letter: Git|Hub, i|Phone; the last of a run of
// capitals before a small letter: HTML|Parser). An apostrophe stays inside its part.
std::vector<std::string_view> Parts(std::string_view word) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    auto cut = [&](size_t at) {
        if (at > start) parts.push_back(word.substr(start, at - start));
        start = at;
    };
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (c == '-') {
            cut(i);
            start = i + 1;
        } else if (i > start && IsUpper(c) && IsLower(word[i - 1])) {
            cut(i);
        } else if (i > start + 1 && IsLower(c) && IsUpper(word[i - 1]) && IsUpper(word[i - 2])) {
            cut(i - 1);
        }
    }
    cut(word.size());
    return parts;
}

// The letter in ASCII of one character of code page 932 at p (ASCII or full width), or 0.
char LatinLetterAt(const unsigned char* t, size_t n, size_t p) {
    if (IsLetter(static_cast<char>(t[p]))) return static_cast<char>(t[p]);
    if (t[p] == 0x82 && p + 1 < n) {
        if (t[p + 1] >= 0x60 && t[p + 1] <= 0x79) return static_cast<char>('A' + (t[p + 1] - 0x60));
        if (t[p + 1] >= 0x81 && t[p + 1] <= 0x9A) return static_cast<char>('a' + (t[p + 1] - 0x81));
    }
    return 0;
}

// The bytes of a character at p that joins the parts of a word: '-' or '\'', or the
// full-width hyphens － and ‐ (read as '-'); 0 for any other.
size_t JoinerAt(const unsigned char* t, size_t n, size_t p) {
    if (t[p] == '-' || t[p] == '\'') return 1;
    if (t[p] == 0x81 && p + 1 < n && (t[p + 1] == 0x7C || t[p + 1] == 0x5D)) return 2;
    return 0;
}

// The digit 0-9 at p (ASCII or full width), or -1; *width is its length.
int DigitAt(const unsigned char* t, size_t n, size_t p, size_t* width) {
    if (p >= n) return -1;
    *width = 1;
    if (t[p] >= '0' && t[p] <= '9') return t[p] - '0';
    *width = 2;
    if (t[p] == 0x82 && p + 1 < n && t[p + 1] >= 0x4F && t[p + 1] <= 0x58) return t[p + 1] - 0x4F;
    return -1;
}

// A digit said in English after capitals (MP3 ｴﾑﾋﾟｰｽﾘｰ, PS4), as a model's name is: one
// digit right after two or more capitals, with no digit, letter or decimal point after
// it. A letter with a digit (A4, B5) and longer numbers stay the number reader's.
std::string EnglishDigitAfter(const std::string& word, const unsigned char* t, size_t n, size_t p,
                              size_t* width) {
    static constexpr std::string_view kNames[10] = {"ゼロ",   "ワン",     "ツー",     "スリー",
                                                    "フォー", "ファイブ", "シックス", "セブン",
                                                    "エイト", "ナイン"};
    if (word.size() < 2 || !std::all_of(word.begin(), word.end(), IsUpper)) return {};
    const int digit = DigitAt(t, n, p, width);
    size_t next = 0;
    if (digit < 0 || DigitAt(t, n, p + *width, &next) >= 0) return {};
    const size_t after = p + *width;
    if (after < n && (LatinLetterAt(t, n, after) != 0 || t[after] == '.')) return {};
    return HalfWidthReading(kNames[digit]);
}

}  // namespace

LatinWords::Paths LatinWords::DefaultPaths() {
    Paths paths{"/usr/share/skk/SKK-JISYO.L", "", ""};
    std::string cmu = "/usr/share/festival/dicts/cmu";
    if (const char* skk = std::getenv("MURMO_SKK_DICTIONARY"); skk != nullptr) paths.skk = skk;
    if (const char* folder = std::getenv("MURMO_CMU_DICTIONARY"); folder != nullptr) cmu = folder;
    paths.cmu = cmu + "/cmudict-0.4.out";
    paths.cmuRules = cmu + "/cmu_lts_rules.scm";
    return paths;
}

LatinWords::LatinWords(const Paths& paths) : m_rulesPath(paths.cmuRules) {
    if (auto file = DataFile::Open(paths.skk, kMaxFileBytes))
        m_skk = SkkDictionary(std::move(*file));
    if (auto file = DataFile::Open(paths.cmu, kMaxFileBytes))
        m_cmu = CmuDictionary(std::move(*file));
    struct stat status {};
    m_rulesFound =
        stat(m_rulesPath.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

LatinWords::LatinWords(SkkDictionary skk, CmuDictionary cmu, LetterToSound rules)
    : m_skk(std::move(skk)),
      m_cmu(std::move(cmu)),
      m_rulesFound(!rules.Empty()),
      m_rules(std::make_unique<LetterToSound>(std::move(rules))) {}

const LetterToSound& LatinWords::Rules() const {
    std::call_once(m_rulesOnce, [this] {
        if (m_rules) return;
        std::optional<DataFile> file = DataFile::Open(m_rulesPath, kMaxFileBytes);
        m_rules = std::make_unique<LetterToSound>(file ? std::move(*file) : DataFile());
    });
    return *m_rules;
}

std::string LatinWords::LookUp(const std::string& lower) const {
    if (lower.size() > kMaxLookUp) return {};
    std::string reading = m_skk.Reading(lower);
    if (reading.empty()) reading = KanaOfPhones(m_cmu.Phones(lower));
    return reading;
}

std::string LatinWords::ReadPart(std::string_view part) const {
    if (part.size() == 1 || !HasVowel(part)) return Spelt(part);
    const std::string lower = Lower(part);
    if (part.size() <= kMaxAcronym && std::all_of(part.begin(), part.end(), IsUpper)) {
        // Capitals are a word only where the CMU dictionary says them in fewer syllables
        // than letters (RAM, NASA; not USB, IEEE); two are always letters (IT, AI, OK).
        const int syllables = m_cmu.Syllables(lower);
        if (part.size() == 2 || syllables == 0 || static_cast<size_t>(syllables) >= part.size())
            return Spelt(part);
        return LookUp(lower);
    }
    std::string reading = LookUp(lower);
    if (reading.empty()) reading = KanaOfPhones(Rules().Phones(lower));
    if (reading.empty()) reading = Spelt(part);
    return reading;
}

std::string LatinWords::Reading(std::string_view word) const {
    if (!Available() || std::none_of(word.begin(), word.end(), IsLetter)) return {};
    const std::vector<std::string_view> parts = Parts(word);
    // Whole first, unless it reads as capitals; a hyphenated word whose parts are all
    // known is read by its parts (e-mail: e mail), else joined (Wi-Fi: wifi).
    const bool capitals = std::none_of(word.begin(), word.end(), IsLower);
    if (!capitals) {
        const std::string lower = Lower(word);
        std::string reading = LookUp(lower);
        if (reading.empty() && parts.size() > 1 &&
            !std::all_of(parts.begin(), parts.end(), [this](std::string_view part) {
                return part.size() == 1 || !HasVowel(part) || !LookUp(Lower(part)).empty();
            })) {
            std::string joined;
            for (char c : lower)
                if (c != '-') joined += c;
            reading = LookUp(joined);
        }
        if (!reading.empty()) return reading;
    }
    std::string reading;
    for (std::string_view part : parts) reading += ReadPart(part);
    return reading;
}

std::string LatinWordsUnavailableMessage() {
    return "英単語を単語として読む辞書が見つかりません。英字は一文字ずつ読みます。"
           "単語として読むには Debian のパッケージ skkdic と festlex-cmu を"
           "インストールしてください。";
}

const LatinWords& SharedLatinWords::Get() {
    std::call_once(m_once, [this] {
        if (m_words) return;
        m_words = std::make_unique<LatinWords>(m_paths);
        m_loaded.store(true);
    });
    return *m_words;
}

std::string SharedLatinWords::TakeNotice() {
    if (!m_loaded.load() || m_words->Available() || m_told.exchange(true)) return {};
    return LatinWordsUnavailableMessage();
}

void PlaceLatinReadings(std::string_view text, const std::vector<bool>& read,
                        SharedLatinWords& latin, std::vector<PlacedReading>& suggested) {
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    std::vector<PlacedReading> words;
    std::unordered_map<std::string, std::string> readings;
    for (size_t p = 0; p < n;) {
        if (LatinLetterAt(t, n, p) == 0) {
            p += std::max<size_t>(1, CharacterLength(t, n, p));
            continue;
        }
        // A word: letters, and single joiners between letters.
        const size_t start = p;
        std::string ascii;
        size_t end = p;
        while (p < n) {
            if (const char c = LatinLetterAt(t, n, p)) {
                ascii += c;
                p += IsLetter(static_cast<char>(t[p])) ? 1 : 2;
                end = p;
            } else if (const size_t joiner = JoinerAt(t, n, p);
                       joiner > 0 && p + joiner < n && LatinLetterAt(t, n, p + joiner)) {
                ascii += t[p] == '\'' ? '\'' : '-';
                p += joiner;
            } else {
                break;
            }
        }
        if (std::find(read.begin() + static_cast<std::ptrdiff_t>(start),
                      read.begin() + static_cast<std::ptrdiff_t>(end),
                      true) != read.begin() + static_cast<std::ptrdiff_t>(end))
            continue;
        const LatinWords& reader = latin.Get();
        if (!reader.Available()) return;
        // A text repeats its words: each is read once.
        auto [known, added] = readings.try_emplace(ascii);
        if (added) known->second = reader.Reading(ascii);
        std::string reading = known->second;
        size_t digitWidth = 0;
        if (const std::string digit = EnglishDigitAfter(ascii, t, n, end, &digitWidth);
            !reading.empty() && !digit.empty() && !read[end])
            reading += digit, end += digitWidth;
        if (!reading.empty())
            words.push_back(
                {static_cast<int32_t>(start), static_cast<int32_t>(end), std::move(reading)});
    }
    if (words.empty()) return;
    // Merge: what is placed on exactly a word, or reaches outside it, stays.
    std::vector<PlacedReading> merged;
    merged.reserve(suggested.size() + words.size());
    size_t s = 0;
    for (PlacedReading& word : words) {
        bool keep = true;
        while (s < suggested.size() && suggested[s].end <= word.start)
            merged.push_back(std::move(suggested[s++]));
        for (size_t k = s; k < suggested.size() && suggested[k].start < word.end; ++k) {
            const bool exact = suggested[k].start == word.start && suggested[k].end == word.end;
            const bool inside = suggested[k].start >= word.start && suggested[k].end <= word.end;
            if (exact || !inside) keep = false;
        }
        if (keep) {
            while (s < suggested.size() && suggested[s].start < word.end) ++s;  // inside: dropped
            merged.push_back(std::move(word));
        }
    }
    while (s < suggested.size()) merged.push_back(std::move(suggested[s++]));
    // A suggestion that reached over a word that was not placed was taken after it.
    std::stable_sort(
        merged.begin(), merged.end(),
        [](const PlacedReading& a, const PlacedReading& b) { return a.start < b.start; });
    suggested = std::move(merged);
}
