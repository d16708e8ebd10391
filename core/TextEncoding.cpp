#include "core/TextEncoding.h"

#include <cstdint>

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The length of the valid UTF-8 character at s[i], or 0. Overlong forms, surrogates and
// code points past U+10FFFF are invalid.
size_t Utf8Length(std::string_view s, size_t i, char32_t* code) {
    const auto b = [&](size_t k) { return static_cast<uint8_t>(s[i + k]); };
    const uint8_t lead = b(0);
    size_t length;
    char32_t c;
    if (lead < 0x80) {
        *code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b(k) & 0x3F);
    }
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    *code = c;
    return length;
}

bool IsCp932Text(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<uint8_t>(s[i]);
        if (b < 0x80 || cp932::DecodeByte(b) != 0) continue;
        if (cp932::IsLeadByte(b) && i + 1 < s.size() &&
            cp932::DecodePair(b, static_cast<uint8_t>(s[i + 1])) != 0) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

char16_t Escape(char byte) {
    return static_cast<char16_t>(cp932::kEscapeBase + static_cast<uint8_t>(byte));
}

std::u16string DecodeUtf8(std::string_view s, cp932::LineEnd* style) {
    // The line-end style as code page 932 decides it: bare LF only when every LF is bare.
    bool anyLf = false, crLf = false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\n') continue;
        anyLf = true;
        if (i > 0 && s[i - 1] == '\r') crLf = true;
    }
    const cp932::LineEnd lineEnd = anyLf && !crLf ? cp932::LineEnd::Lf : cp932::LineEnd::CrLf;
    if (style) *style = lineEnd;
    std::u16string text;
    text.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const char b = s[i];
        if (b == '\r' || b == '\n') {
            if (lineEnd == cp932::LineEnd::CrLf && b == '\r' && i + 1 < s.size() &&
                s[i + 1] == '\n') {
                text += u'\n';
                i += 2;
            } else if (lineEnd == cp932::LineEnd::Lf && b == '\n') {
                text += u'\n';
                ++i;
            } else {
                text += Escape(b);
                ++i;
            }
            continue;
        }
        char32_t c = 0;
        const size_t length = Utf8Length(s, i, &c);
        if (length == 0 || c == 0 || cp932::IsEscape(static_cast<char16_t>(c <= 0xFFFF ? c : 0))) {
            // Not a character, or one that would read as an escape: its bytes one by one.
            for (size_t k = 0; k < (length == 0 ? 1 : length); ++k) text += Escape(s[i + k]);
            i += length == 0 ? 1 : length;
            continue;
        }
        if (c > 0xFFFF) {
            c -= 0x10000;
            text += static_cast<char16_t>(0xD800 + (c >> 10));
            text += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            text += static_cast<char16_t>(c);
        }
        i += length;
    }
    return text;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

TextEncoding DetectEncoding(std::string_view bytes) {
    if (bytes.substr(0, kBom.size()) == kBom) return TextEncoding::Utf8Bom;
    bool multiByte = false, long3 = false;
    for (size_t i = 0; i < bytes.size();) {
        char32_t c;
        const size_t length = Utf8Length(bytes, i, &c);
        if (length == 0) return TextEncoding::Cp932;
        multiByte |= length > 1;
        long3 |= length > 2;
        i += length;
    }
    if (!multiByte) return TextEncoding::Cp932;
    return long3 || !IsCp932Text(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

std::u16string DecodeText(std::string_view bytes, TextEncoding encoding, cp932::LineEnd* style) {
    if (encoding == TextEncoding::Cp932) return cp932::Decode(bytes, style);
    if (encoding == TextEncoding::Utf8Bom && bytes.substr(0, kBom.size()) == kBom)
        bytes.remove_prefix(kBom.size());
    return DecodeUtf8(bytes, style);
}

std::string EncodeText(std::u16string_view text, TextEncoding encoding, cp932::LineEnd style) {
    if (encoding == TextEncoding::Cp932) return cp932::Encode(text, style);
    std::string out;
    out.reserve(text.size() + 3);
    if (encoding == TextEncoding::Utf8Bom) out += kBom;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n') {
            out += style == cp932::LineEnd::CrLf ? "\r\n" : "\n";
        } else if (cp932::IsEscape(c)) {
            out += static_cast<char>(c - cp932::kEscapeBase);
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out += '?';
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

const char* EncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf8Bom:
            return "UTF-8 (BOM)";
        default:
            return "ｼﾌﾄJIS";
    }
}
