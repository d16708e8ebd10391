#include "reading/MorphAnalyzer.h"

#include <dlfcn.h>
#include <mecab.h>

#include <cstdint>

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

// The reading field of an IPA dictionary feature string: the eighth comma-separated one.
std::string_view ReadingField(const char* feature) {
    std::string_view rest(feature);
    for (int i = 0; i < 7; ++i) {
        const size_t comma = rest.find(',');
        if (comma == std::string_view::npos) return {};
        rest.remove_prefix(comma + 1);
    }
    const size_t comma = rest.find(',');
    std::string_view field = rest.substr(0, comma);
    return field == "*" ? std::string_view{} : field;
}

}  // namespace

struct MorphAnalyzer::Library {
    void* handle = nullptr;
    mecab_t* mecab = nullptr;
    decltype(&mecab_new2) newTagger = nullptr;
    decltype(&mecab_destroy) destroy = nullptr;
    decltype(&mecab_strerror) strerror = nullptr;
    decltype(&mecab_sparse_tonode2) parse = nullptr;

    ~Library() {
        if (mecab != nullptr) destroy(mecab);
        if (handle != nullptr) dlclose(handle);
    }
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
    lib->newTagger = reinterpret_cast<decltype(&mecab_new2)>(dlsym(lib->handle, "mecab_new2"));
    lib->destroy = reinterpret_cast<decltype(&mecab_destroy)>(dlsym(lib->handle, "mecab_destroy"));
    lib->strerror =
        reinterpret_cast<decltype(&mecab_strerror)>(dlsym(lib->handle, "mecab_strerror"));
    lib->parse = reinterpret_cast<decltype(&mecab_sparse_tonode2)>(
        dlsym(lib->handle, "mecab_sparse_tonode2"));
    if (!lib->newTagger || !lib->destroy || !lib->strerror || !lib->parse) {
        m_error = "MeCab のライブラリ (" + options.library + ") に必要な関数がありません";
        return;
    }
    lib->mecab = lib->newTagger(options.arguments.c_str());
    if (lib->mecab == nullptr) {
        const char* why = lib->strerror(nullptr);
        m_error = "MeCab の辞書を読み込めません";
        if (why != nullptr && *why != 0) m_error += std::string(": ") + why;
        return;
    }
    // The IPA dictionary gives its reading as the eighth field; a dictionary of another
    // kind would give nonsense, so it is checked on a word it must know.
    const char probe[] = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
    const mecab_node_t* node = lib->parse(lib->mecab, probe, sizeof probe - 1);
    bool known = false;
    for (; node != nullptr; node = node->next)
        if (node->stat == MECAB_NOR_NODE && !ReadingField(node->feature).empty()) known = true;
    if (!known) {
        m_error = "MeCab の辞書が IPA 辞書 (UTF-8) ではありません";
        return;
    }
    m_lib = std::move(lib);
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
                token.reading = HalfWidthReading(ReadingField(node->feature));
                token.particle = std::string_view(node->feature)
                                     .starts_with("\xE5\x8A\xA9\xE8\xA9\x9E,");  // 助詞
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

const MorphAnalyzer& SharedMorphAnalyzer::Get() {
    if (!m_analyzer) {
        m_analyzer = std::make_unique<MorphAnalyzer>(m_options);
        if (!m_analyzer->Available())
            AfxMessageBox(AnalyzerUnavailableMessage(*m_analyzer), MB_OK | MB_ICONINFORMATION);
    }
    return *m_analyzer;
}
