#pragma once
// Lossless code page 932 codec. Valid code page 932 characters decode to their
// Unicode characters (tables built once from glibc iconv "CP932"). Every byte that is
// not part of a valid character (a lone lead byte, 0x80, 0xA0, 0xFD-0xFF, NUL, a line
// end that does not fit the text's line-end style) decodes to the escape character
// U+F700 + byte and encodes back to that byte, so decode-then-encode gives back every
// byte string unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp932 {

enum class LineEnd { CrLf, Lf };

constexpr char16_t kEscapeBase = 0xF700;
inline bool IsEscape(char16_t c) {
    return c >= kEscapeBase && c <= kEscapeBase + 0xFF;
}

// Decodes bytes; line ends become '\n'. The line-end style is CrLf unless the text has
// at least one LF and every LF is a bare LF; a CR or LF that does not fit the style is
// escaped. *style (if given) receives the style.
std::u16string Decode(std::string_view bytes, LineEnd* style = nullptr);

// Encodes text; '\n' becomes the style's line end, escapes become their bytes, and a
// character with no code page 932 form becomes "?".
std::string Encode(std::u16string_view text, LineEnd style = LineEnd::CrLf);

// Plain character conversions without line-end handling.
// The code page 932 bytes (1 or 2) of c, or 0 bytes when c has no form; escapes give
// their byte. Returns the number of bytes written to out.
int EncodeChar(char32_t c, char out[2]);
bool HasForm(char32_t c);  // true when c (or an escape) has a code page 932 form

// The Unicode character of a single byte or a lead/trail pair; 0 when invalid.
char16_t DecodeByte(uint8_t b);
char16_t DecodePair(uint8_t lead, uint8_t trail);
// The first byte of a double-byte character: 0x81-0x9F or 0xE0-0xFC.
constexpr bool IsLeadByte(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
// The second byte of a double-byte character: 0x40-0x7E or 0x80-0xFC.
constexpr bool IsTrailByte(uint8_t b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}
// The length of the longest prefix of text[0, length) of at most limit bytes that does not
// end in the middle of a double-byte character (a lead byte as the last byte of text
// counts as one character).
size_t CutAtCharacter(const uint8_t* text, size_t length, size_t limit);

// UTF-8 helpers for messages and tests.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view utf8);
// Code page 932 bytes of a UTF-8 string (no line-end conversion).
std::string FromUtf8ToCp932(std::string_view utf8);
std::string FromCp932ToUtf8(std::string_view bytes);

}  // namespace cp932
