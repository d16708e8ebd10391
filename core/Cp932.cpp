#include "core/Cp932.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace cp932 {
namespace {

constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;

// Unicode characters of JIS X 0208 mappings and the code page 932 code with their glyph.
constexpr std::pair<char16_t, uint16_t> kJisVariants[] = {
    {u'\u301C', 0x8160},  // WAVE DASH, code page 932's FULLWIDTH TILDE
    {u'\u2016', 0x8161},  // DOUBLE VERTICAL LINE, code page 932's PARALLEL TO
    {u'\u2212', 0x817C},  // MINUS SIGN, code page 932's FULLWIDTH HYPHEN-MINUS
    {u'\u00A2', 0x8191},  // CENT SIGN
    {u'\u00A3', 0x8192},  // POUND SIGN
    {u'\u00AC', 0x81CA},  // NOT SIGN
    {u'\u2014', 0x815C},  // EM DASH, code page 932's HORIZONTAL BAR
};

// Conversion tables, built once from glibc's CP932. Only characters that code page 932
// writes back with the same bytes are decoded; the other codes of a character with two
// codes (NEC and IBM extensions) decode to escapes, so that decoding never loses bytes.
struct Tables {
    std::array<char16_t, 256> single{};  // 0 = not a character by itself
    std::vector<char16_t> pair;          // [lead * 256 + trail], 0 = invalid
    std::vector<uint16_t> encode;        // [char]: 1-byte b as b, 2-byte as lead<<8|trail
    std::vector<uint8_t> encodeLength;   // [char]: 0 none, 1, 2

    Tables() : pair(65536, 0), encode(65536, 0), encodeLength(65536, 0) {
        using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, int (*)(iconv_t)>;
        IconvHandle toUnicode(iconv_open("UTF-16LE", "CP932"), iconv_close);
        IconvHandle fromUnicode(iconv_open("CP932", "UTF-16LE"), iconv_close);
        if (toUnicode.get() == reinterpret_cast<iconv_t>(-1) ||
            fromUnicode.get() == reinterpret_cast<iconv_t>(-1)) {
            // Without glibc's table only ASCII is known; everything else is escaped.
            for (int b = 1; b < 0x80; ++b) AddSingle(b, static_cast<char16_t>(b));
            return;
        }
        auto decode = [&](const char* in, size_t n) -> char16_t {
            char out[8];
            char* inp = const_cast<char*>(in);
            char* outp = out;
            size_t inLeft = n, outLeft = sizeof out;
            iconv(toUnicode.get(), nullptr, nullptr, nullptr, nullptr);
            if (iconv(toUnicode.get(), &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) ||
                inLeft != 0 || sizeof out - outLeft != 2)
                return 0;
            return static_cast<char16_t>(static_cast<uint8_t>(out[0]) |
                                         (static_cast<uint8_t>(out[1]) << 8));
        };
        auto encodeChar = [&](char16_t c, char out[4]) -> size_t {
            char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
            char* inp = in;
            char* outp = out;
            size_t inLeft = 2, outLeft = 4;
            iconv(fromUnicode.get(), nullptr, nullptr, nullptr, nullptr);
            if (iconv(fromUnicode.get(), &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1))
                return 0;
            return 4 - outLeft;
        };
        // A code is taken when its character encodes back to exactly that code.
        auto roundTrips = [&](char16_t c, const char* bytes, size_t n) {
            char out[4];
            return c != 0 && encodeChar(c, out) == n && std::memcmp(out, bytes, n) == 0;
        };
        for (int b = 0x01; b <= 0xFF; ++b) {
            if (b == 0x80 || b == 0xA0 || b >= 0xFD || IsLeadByte(b)) continue;
            char in[1] = {static_cast<char>(b)};
            char16_t c = decode(in, 1);
            if (roundTrips(c, in, 1)) AddSingle(b, c);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(lead)) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!IsTrailByte(trail)) continue;
                char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                char16_t c = decode(in, 2);
                if (IsEscape(c) || !roundTrips(c, in, 2)) continue;
                pair[lead * 256 + trail] = c;
                encode[c] = static_cast<uint16_t>(lead << 8 | trail);
                encodeLength[c] = 2;
            }
        }
        // Characters that other Linux programs write for glyphs that code page 932 maps
        // to a neighbouring code point (JIS X 0208 style): they encode to that glyph's
        // code. Decoding is left alone, so an unedited file keeps its bytes.
        for (const auto& [c, code] : kJisVariants) {
            if (encodeLength[c] != 0 || pair[code] == 0) continue;
            encode[c] = code;
            encodeLength[c] = 2;
        }
    }

    void AddSingle(int b, char16_t c) {
        single[b] = c;
        encode[c] = static_cast<uint16_t>(b);
        encodeLength[c] = 1;
    }
};

const Tables& TheTables() {
    static const Tables tables;
    return tables;
}

char16_t Escape(uint8_t b) {
    return static_cast<char16_t>(kEscapeBase + b);
}

}  // namespace

size_t CutAtCharacter(const uint8_t* text, size_t length, size_t limit) {
    size_t end = 0;
    while (end < length) {
        const size_t width = IsLeadByte(text[end]) && end + 1 < length ? 2 : 1;
        if (end + width > limit) break;
        end += width;
    }
    return end;
}

char16_t DecodeByte(uint8_t b) {
    return TheTables().single[b];
}

char16_t DecodePair(uint8_t lead, uint8_t trail) {
    if (!IsLeadByte(lead) || !IsTrailByte(trail)) return 0;
    return TheTables().pair[lead * 256 + trail];
}

namespace {

// Decodes bytes; with a line-end style, line ends that fit it become '\n' and other CR
// and LF bytes are escaped; without one, CR and LF stay themselves.
std::u16string DecodeText(std::string_view bytes, const LineEnd* lineEnd) {
    const Tables& t = TheTables();
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    std::u16string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = s[i];
        if (b == CR || b == LF) {
            if (!lineEnd) {
                out.push_back(b);
            } else if (*lineEnd == LineEnd::CrLf && b == CR && i + 1 < n && s[i + 1] == LF) {
                out.push_back(u'\n');
                ++i;
            } else if (*lineEnd == LineEnd::Lf && b == LF) {
                out.push_back(u'\n');
            } else {
                out.push_back(Escape(b));
            }
            continue;
        }
        if (IsLeadByte(b) && i + 1 < n) {
            const char16_t c = t.pair[b * 256 + s[i + 1]];
            if (c != 0) {
                out.push_back(c);
                ++i;
                continue;
            }
        }
        const char16_t c = t.single[b];
        out.push_back(c != 0 ? c : Escape(b));
    }
    return out;
}

}  // namespace

std::u16string Decode(std::string_view bytes, LineEnd* style) {
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    bool anyLf = false, allLfBare = true;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (s[i] != LF) continue;
        anyLf = true;
        if (i > 0 && s[i - 1] == CR) {
            allLfBare = false;
            break;
        }
    }
    const LineEnd lineEnd = anyLf && allLfBare ? LineEnd::Lf : LineEnd::CrLf;
    if (style) *style = lineEnd;
    return DecodeText(bytes, &lineEnd);
}

int EncodeChar(char32_t c, char out[2]) {
    if (c > 0xFFFF) return 0;
    const auto u = static_cast<char16_t>(c);
    if (IsEscape(u)) {
        out[0] = static_cast<char>(u - kEscapeBase);
        return 1;
    }
    if (u == 0) {
        out[0] = 0;
        return 1;
    }
    const Tables& t = TheTables();
    const uint16_t code = t.encode[u];
    switch (t.encodeLength[u]) {
        case 1:
            out[0] = static_cast<char>(code);
            return 1;
        case 2:
            out[0] = static_cast<char>(code >> 8);
            out[1] = static_cast<char>(code & 0xFF);
            return 2;
        default:
            return 0;
    }
}

bool HasForm(char32_t c) {
    char out[2];
    return EncodeChar(c, out) != 0;
}

namespace {

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Encodes text; with a line-end style '\n' becomes that line end, without one it stays LF.
std::string EncodeText(std::u16string_view text, const LineEnd* lineEnd) {
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n' && lineEnd && *lineEnd == LineEnd::CrLf) out.push_back('\r');
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            ++i;  // one "?" for a character outside the BMP
        char bytes[2];
        const int len = EncodeChar(c, bytes);
        if (len == 0)
            out.push_back('?');
        else
            out.append(bytes, len);
    }
    return out;
}

}  // namespace

std::string Encode(std::u16string_view text, LineEnd style) {
    return EncodeText(text, &style);
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string FromUtf8(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        const uint8_t b = s[i];
        int extra;
        char32_t c;
        if (b < 0x80) {
            extra = 0, c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07;
        } else {
            extra = -1, c = 0;
        }
        bool ok = extra >= 0 && i + extra < n;
        for (int k = 1; ok && k <= extra; ++k) {
            ok = (s[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        if (!ok || c > 0x10FFFF) {
            out.push_back(0xFFFD);  // malformed UTF-8: one replacement per bad byte
            ++i;
            continue;
        }
        i += extra + 1;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string FromUtf8ToCp932(std::string_view utf8) {
    return EncodeText(FromUtf8(utf8), nullptr);
}

std::string FromCp932ToUtf8(std::string_view bytes) {
    return ToUtf8(DecodeText(bytes, nullptr));
}

}  // namespace cp932
