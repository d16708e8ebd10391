#include "reading/MorphAnalyzer.h"

#include <dlfcn.h>
#include <mecab.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "core/Cp932.h"
#include "core/MessageBox.h"

namespace {

// Text goes to MeCab line by line, a long line in pieces of at most this many bytes.
constexpr size_t kMaxPiece = 4096;

// Half-width forms (code page 932 bytes) of the katakana U+30A1 to U+30F6 in order; the
// hiragana U+3041 to U+3096 run through the same sounds. Kana with no half-width form
// take the nearest one.
const char* const kHalfWidthKana[0x30F6 - 0x30A1 + 1] = {
    "\xA7",     "\xB1",     "\xA8",     "\xB2",     "\xA9",     "\xB3",      // ァアィイゥウ
    "\xAA",     "\xB4",     "\xAB",     "\xB5",                              // ェエォオ
    "\xB6",     "\xB6\xDE", "\xB7",     "\xB7\xDE", "\xB8",     "\xB8\xDE",  // カガキギクグ
    "\xB9",     "\xB9\xDE", "\xBA",     "\xBA\xDE",                          // ケゲコゴ
    "\xBB",     "\xBB\xDE", "\xBC",     "\xBC\xDE", "\xBD",     "\xBD\xDE",  // サザシジスズ
    "\xBE",     "\xBE\xDE", "\xBF",     "\xBF\xDE",                          // セゼソゾ
    "\xC0",     "\xC0\xDE", "\xC1",     "\xC1\xDE", "\xAF",     "\xC2",      // タダチヂッツ
    "\xC2\xDE", "\xC3",     "\xC3\xDE", "\xC4",     "\xC4\xDE",              // ヅテデトド
    "\xC5",     "\xC6",     "\xC7",     "\xC8",     "\xC9",                  // ナニヌネノ
    "\xCA",     "\xCA\xDE", "\xCA\xDF", "\xCB",     "\xCB\xDE", "\xCB\xDF",  // ハバパヒビピ
    "\xCC",     "\xCC\xDE", "\xCC\xDF", "\xCD",     "\xCD\xDE", "\xCD\xDF",  // フブプヘベペ
    "\xCE",     "\xCE\xDE", "\xCE\xDF",                                      // ホボポ
    "\xCF",     "\xD0",     "\xD1",     "\xD2",     "\xD3",                  // マミムメモ
    "\xAC",     "\xD4",     "\xAD",     "\xD5",     "\xAE",     "\xD6",      // ャヤュユョヨ
    "\xD7",     "\xD8",     "\xD9",     "\xDA",     "\xDB",                  // ラリルレロ
    "\xDC",     "\xDC",     "\xB2",     "\xB4",     "\xA6",     "\xDD",      // ヮワヰヱヲン
    "\xB3\xDE", "\xB6",     "\xB9",                                          // ヴヵヶ
};

void AppendUtf8(char32_t c, std::string* out) {
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The fields of a feature string, separated by commas; a field in double quotes may
// hold commas (UniDic's "名詞%F1,動詞%F1") and is given without its quotes. The first
// kMax are kept (no allocation: every token is split), count is them all.
struct Fields {
    static constexpr size_t kMax = 32;
    std::array<std::string_view, kMax> at{};
    size_t count = 0;

    explicit Fields(std::string_view feature) {
        for (size_t p = 0;;) {
            size_t end;
            std::string_view field;
            if (p < feature.size() && feature[p] == '"') {
                const size_t close = feature.find('"', p + 1);
                field =
                    feature.substr(p + 1, close == std::string_view::npos ? std::string_view::npos
                                                                          : close - p - 1);
                end = close == std::string_view::npos ? close : feature.find(',', close);
            } else {
                end = feature.find(',', p);
                field = feature.substr(p, end == std::string_view::npos ? end : end - p);
            }
            if (count < kMax) at[count] = field;
            ++count;
            if (end == std::string_view::npos) return;
            p = end + 1;
        }
    }
    Fields() = default;
    // Field index, empty when there is none or it is "*".
    std::string_view operator[](int index) const {
        if (index < 0 || static_cast<size_t>(index) >= std::min(count, kMax)) return {};
        return at[index] == "*" ? std::string_view{} : at[index];
    }
};

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "UTF-8", "utf8", "utf-8" alike.
bool IsUtf8Charset(const char* charset) {
    std::string name;
    for (const char* c = charset; c != nullptr && *c != 0; ++c)
        if (*c != '-' && *c != '_') name.push_back(static_cast<char>(std::tolower(*c)));
    return name == "utf8";
}

}  // namespace

struct MorphAnalyzer::Library {
    void* handle = nullptr;
    mecab_t* mecab = nullptr;
    decltype(&mecab_new) newTagger = nullptr;
    decltype(&mecab_destroy) destroy = nullptr;
    decltype(&mecab_strerror) strerror = nullptr;
    decltype(&mecab_sparse_tonode2) parse = nullptr;
    decltype(&mecab_dictionary_info) info = nullptr;

    void CloseTagger() {
        if (mecab != nullptr) destroy(mecab);
        mecab = nullptr;
    }
    ~Library() {
        CloseTagger();
        if (handle != nullptr) dlclose(handle);
    }
};

const char* const kInstalledMecabDictionaries[3] = {
    "/var/lib/mecab/dic/ipadic-utf8",
    "/var/lib/mecab/dic/naist-jdic",
    "/var/lib/mecab/dic/unidic",
};

MorphAnalyzer::MorphAnalyzer() : MorphAnalyzer(Options{}) {}

MorphAnalyzer::MorphAnalyzer(const Options& options) {
    auto lib = std::make_unique<Library>();
    lib->handle = dlopen(options.library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib->handle == nullptr) {
        const char* why = dlerror();
        m_error = "MeCab のライブラリ (" + options.library + ") を読み込めません";
        if (why != nullptr) m_error += std::string(": ") + why;
        return;
    }
    lib->newTagger = reinterpret_cast<decltype(&mecab_new)>(dlsym(lib->handle, "mecab_new"));
    lib->destroy = reinterpret_cast<decltype(&mecab_destroy)>(dlsym(lib->handle, "mecab_destroy"));
    lib->strerror =
        reinterpret_cast<decltype(&mecab_strerror)>(dlsym(lib->handle, "mecab_strerror"));
    lib->parse = reinterpret_cast<decltype(&mecab_sparse_tonode2)>(
        dlsym(lib->handle, "mecab_sparse_tonode2"));
    lib->info = reinterpret_cast<decltype(&mecab_dictionary_info)>(
        dlsym(lib->handle, "mecab_dictionary_info"));
    if (!lib->newTagger || !lib->destroy || !lib->strerror || !lib->parse || !lib->info) {
        m_error = "MeCab のライブラリ (" + options.library + ") に必要な関数がありません";
        return;
    }
    std::string named = options.dictionary;
    if (named.empty()) {
        const char* variable = std::getenv(kMecabDictionaryVariable);
        if (variable != nullptr) named = variable;
    }
    if (!named.empty()) {
        if (!OpenDictionary(*lib, named)) return;
    } else {
        // The best one installed that can be read.
        bool found = false;
        for (const char* folder : kInstalledMecabDictionaries) {
            if (!FileExists(std::string(folder) + "/sys.dic")) continue;
            if (OpenDictionary(*lib, folder)) {
                found = true;
                break;
            }
        }
        if (!found) {
            if (m_error.empty())
                m_error =
                    "MeCab の辞書が見つかりません (mecab-ipadic-utf8、mecab-naist-jdic、"
                    "unidic-mecab のどれかが要ります)";
            return;
        }
    }
    m_error.clear();
    m_lib = std::move(lib);
}

bool MorphAnalyzer::OpenDictionary(Library& lib, const std::string& folder) {
    lib.CloseTagger();
    const std::string where = "MeCab の辞書 (" + folder + ")";
    if (!FileExists(folder + "/sys.dic")) {
        m_error = where + " がありません";
        return false;
    }
    // No configuration file: the system's (/etc/mecabrc) would add its own settings.
    std::string arguments[] = {"mecab", "-r", "/dev/null", "-d", folder};
    char* argv[std::size(arguments)];
    for (size_t i = 0; i < std::size(arguments); ++i) argv[i] = arguments[i].data();
    lib.mecab = lib.newTagger(static_cast<int>(std::size(arguments)), argv);
    if (lib.mecab == nullptr) {
        const char* why = lib.strerror(nullptr);
        m_error = where + " を読み込めません";
        if (why != nullptr && *why != 0) m_error += std::string(": ") + why;
        return false;
    }
    const mecab_dictionary_info_t* info = lib.info(lib.mecab);
    if (info == nullptr || !IsUtf8Charset(info->charset)) {
        m_error = where + " は UTF-8 ではありません";
        if (info != nullptr && info->charset != nullptr)
            m_error += std::string(" (") + info->charset + ")";
        lib.CloseTagger();
        return false;
    }
    // The layout, from a word every one of them knows: 日本 is a proper noun of a country
    // in all three, with the IPA dictionary's part of speech 地域 and 9 fields (the
    // reading 8th, the pronunciation 9th), NAIST-jdic's the same with 11 fields, UniDic's
    // 地名 with the pronunciation 10th and the kana of the surface 21st (18th in its
    // 26-field releases). JUMAN's calls it 名詞,地名 and gives hiragana.
    const char probe[] = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
    Fields fields;
    for (const mecab_node_t* node = lib.parse(lib.mecab, probe, sizeof probe - 1); node != nullptr;
         node = node->next)
        if (node->stat == MECAB_NOR_NODE && node->length == sizeof probe - 1)
            fields = Fields(node->feature);
    const auto is = [&](int index, const char* utf8) { return fields[index] == utf8; };
    const bool properCountry =
        is(0, "\xE5\x90\x8D\xE8\xA9\x9E") &&                          // 名詞
        is(1, "\xE5\x9B\xBA\xE6\x9C\x89\xE5\x90\x8D\xE8\xA9\x9E") &&  // 固有名詞
        is(3, "\xE5\x9B\xBD");                                        // 国
    bool known = false;
    if (properCountry && is(2, "\xE5\x9C\xB0\xE5\x9F\x9F")) {  // 地域
        known = fields.count == 9 || fields.count == 11;
        m_kind = fields.count == 9 ? MecabDictionaryKind::kIpadic : MecabDictionaryKind::kNaistJdic;
        m_readingField = 7;
        m_pronunciationField = 8;
    } else if (properCountry && is(2, "\xE5\x9C\xB0\xE5\x90\x8D")) {  // 地名
        known = fields.count >= 26;
        m_kind = MecabDictionaryKind::kUnidic;
        m_readingField = fields.count >= 29 ? 20 : 17;
        m_pronunciationField = 9;
    }
    known = known && !HalfWidthReading(fields[m_readingField]).empty() &&
            !HalfWidthReading(fields[m_pronunciationField]).empty();
    if (!known) {
        m_error = where + " は IPA 辞書、NAIST-jdic、UniDic のどれでもありません";
        lib.CloseTagger();
        return false;
    }
    m_folder = folder;
    return true;
}

MorphAnalyzer::~MorphAnalyzer() = default;

bool MorphAnalyzer::Available() const {
    return m_lib != nullptr;
}

std::vector<MorphToken> MorphAnalyzer::Tokenize(std::string_view text) const {
    std::vector<MorphToken> tokens;
    if (!m_lib) return tokens;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    std::string utf8;
    std::vector<size_t> origin;  // for each UTF-8 byte, the text offset of its character
    size_t p = 0;
    while (p < text.size()) {
        // One piece: up to the next line end, at most kMaxPiece bytes.
        utf8.clear();
        origin.clear();
        const size_t pieceStart = p;
        while (p < text.size() && bytes[p] != '\n' && bytes[p] != '\r' &&
               p - pieceStart < kMaxPiece) {
            char32_t c;
            size_t width = 1;
            if (cp932::IsLeadByte(bytes[p]) && p + 1 < text.size() &&
                cp932::IsTrailByte(bytes[p + 1])) {
                c = cp932::DecodePair(bytes[p], bytes[p + 1]);
                width = 2;
            } else {
                c = cp932::DecodeByte(bytes[p]);
            }
            // Control characters and bytes that are no character separate tokens.
            if (c < 0x20 || c == 0x7F || cp932::IsEscape(static_cast<char16_t>(c))) c = ' ';
            const size_t before = utf8.size();
            AppendUtf8(c, &utf8);
            origin.insert(origin.end(), utf8.size() - before, p);
            p += width;
        }
        origin.push_back(p);
        if (p < text.size() && (bytes[p] == '\n' || bytes[p] == '\r')) ++p;
        if (utf8.empty()) continue;

        for (const mecab_node_t* node = m_lib->parse(m_lib->mecab, utf8.data(), utf8.size());
             node != nullptr; node = node->next) {
            if (node->stat != MECAB_NOR_NODE && node->stat != MECAB_UNK_NODE) continue;
            if (node->length == 0) continue;
            const size_t at = static_cast<size_t>(node->surface - utf8.data());
            if (at + node->length > utf8.size()) continue;
            MorphToken token;
            token.start = origin[at];
            token.length = origin[at + node->length] - token.start;
            if (node->stat == MECAB_NOR_NODE) {
                const Fields fields(node->feature);
                token.reading = HalfWidthReading(fields[m_readingField]);
                const std::string_view said = fields[m_pronunciationField];
                token.pronunciation =
                    said == fields[m_readingField] ? token.reading : HalfWidthReading(said);
                token.particle = fields[0] == "\xE5\x8A\xA9\xE8\xA9\x9E";  // 助詞
                token.verb = fields[0] == "\xE5\x8B\x95\xE8\xA9\x9E";      // 動詞
            }
            tokens.push_back(std::move(token));
        }
    }
    return tokens;
}

std::string HalfWidthReading(std::string_view utf8) {
    std::string out;
    for (const char16_t c : cp932::FromUtf8(utf8)) {
        if (c >= 0x30A1 && c <= 0x30F6) {
            out += kHalfWidthKana[c - 0x30A1];
        } else if (c >= 0x3041 && c <= 0x3096) {
            out += kHalfWidthKana[c - 0x3041];
        } else if (c == 0x30FC) {
            out += '\xB0';  // ｰ
        } else {
            return {};
        }
    }
    return out;
}

std::string AnalyzerUnavailableMessage(const MorphAnalyzer& analyzer) {
    return analyzer.Error() + "。読みの候補なしで続けます。";
}

const char* MecabDictionaryName(MecabDictionaryKind kind) {
    switch (kind) {
        case MecabDictionaryKind::kIpadic:
            return "IPA \xE8\xBE\x9E\xE6\x9B\xB8";  // IPA 辞書
        case MecabDictionaryKind::kNaistJdic:
            return "NAIST-jdic";
        case MecabDictionaryKind::kUnidic:
            return "UniDic";
    }
    return "";
}

std::string DescribeMecabDictionary(const MorphAnalyzer& analyzer) {
    if (!analyzer.Available()) return "なし (" + analyzer.Error() + ")";
    return std::string(MecabDictionaryName(analyzer.DictionaryKind())) + " (" +
           analyzer.DictionaryFolder() + ")";
}

const MorphAnalyzer& SharedMorphAnalyzer::GetQuietly() {
    if (!m_analyzer) m_analyzer = std::make_unique<MorphAnalyzer>(m_options);
    return *m_analyzer;
}

const MorphAnalyzer& SharedMorphAnalyzer::Get() {
    const MorphAnalyzer& analyzer = GetQuietly();
    if (!analyzer.Available() && !m_told) {
        m_told = true;
        AfxMessageBox(AnalyzerUnavailableMessage(analyzer), MB_OK | MB_ICONINFORMATION);
    }
    return analyzer;
}
