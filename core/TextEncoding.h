#pragma once
// The encodings a document's file may have: code page 932 (the default), or UTF-8 with or
// without a byte order mark. Both directions are lossless: a byte that is no part of a
// valid character (an invalid UTF-8 sequence, NUL, a line end that does not fit the
// text's line-end style, and the bytes of a character in the escape range) decodes to
// the escape character U+F700 + byte, as code page 932 does, and encodes back to itself.
#include <string>
#include <string_view>

#include "core/Cp932.h"

enum class TextEncoding { Cp932, Utf8, Utf8Bom };

// UTF-8 when the bytes begin with a byte order mark, or are valid UTF-8 with multi-byte
// characters that are not plausible code page 932 (a sequence of three bytes or more, or
// bytes that are no code page 932 text); code page 932 otherwise.
TextEncoding DetectEncoding(std::string_view bytes);

// Decodes bytes in encoding; line ends become '\n' (the style as code page 932 has it).
std::u16string DecodeText(std::string_view bytes, TextEncoding encoding, cp932::LineEnd* style);
// Encodes text; '\n' becomes the style's line end. In code page 932 a character without a
// form becomes "?"; in UTF-8 only a lone surrogate does.
std::string EncodeText(std::u16string_view text, TextEncoding encoding, cp932::LineEnd style);

// The name the status bar and the save dialog give an encoding.
const char* EncodingName(TextEncoding encoding);  // UTF-8
