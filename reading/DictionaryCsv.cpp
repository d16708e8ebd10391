#include "reading/DictionaryCsv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "core/Cp932.h"
#include "reading/TypedReading.h"
#include "speech/SyllableTable.h"

namespace {

std::string Quoted(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The length of the UTF-8 sequence at s[i], or 0 when the byte there starts none.
size_t Utf8Length(std::string_view s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t extra;
    if (b < 0x80)
        return 1;
    else if (b >= 0xC2 && b <= 0xDF)
        extra = 1;
    else if ((b & 0xF0) == 0xE0)
        extra = 2;
    else if (b >= 0xF0 && b <= 0xF4)
        extra = 3;
    else
        return 0;
    if (i + extra >= s.size()) return 0;
    for (size_t k = 1; k <= extra; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return 1 + extra;
}

// The first byte of s that starts no UTF-8 sequence, or npos.
size_t FirstNonUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8Length(s, i);
        if (n == 0) return i;
        i += n;
    }
    return std::string_view::npos;
}

// The lines of s; a line ends with CR LF, CR or LF.
std::vector<std::string_view> SplitLines(std::string_view s) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r' && s[i] != '\n') continue;
        lines.push_back(s.substr(start, i - start));
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < s.size()) lines.push_back(s.substr(start));
    return lines;
}

std::string Hex(unsigned char b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

// Why field (code page 932 bytes) holds something that is not a character, or "".
std::string NotACharacter(const std::string& field) {
    const auto* b = reinterpret_cast<const uint8_t*>(field.data());
    for (size_t i = 0; i < field.size(); ++i) {
        if (cp932::IsLeadByte(b[i]) && i + 1 < field.size() && cp932::DecodePair(b[i], b[i + 1])) {
            ++i;
        } else if (b[i] < 0x20 || b[i] == 0x7F) {
            return "制御文字 " + Hex(b[i]) + " があります";
        } else if (cp932::DecodeByte(b[i]) == 0 || cp932::IsEscape(cp932::DecodeByte(b[i]))) {
            return "コードページ 932 の文字ではないバイト " + Hex(b[i]) + " があります";
        }
    }
    return std::string();
}

// The fields of one line, or false when a quote is left open.
bool SplitFields(std::string_view line, std::vector<std::string>* fields) {
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields->push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields->push_back(field);
    return !quoted;
}

// The code page 932 bytes of a field, or false when a character has no form.
bool ToCp932(const std::string& field, CsvEncoding encoding, std::string* out) {
    if (encoding == CsvEncoding::Cp932) {
        *out = field;
        return true;
    }
    out->clear();
    const std::u16string text = cp932::FromUtf8(field);
    for (size_t i = 0; i < text.size(); ++i) {
        char bytes[2];
        const char32_t c = text[i];
        const int n = cp932::EncodeChar(c, bytes);
        if (n == 0 || cp932::IsEscape(static_cast<char16_t>(c))) return false;
        out->append(bytes, static_cast<size_t>(n));
    }
    return true;
}

bool HasSpace(const std::string& word) {
    const auto* b = reinterpret_cast<const uint8_t*>(word.data());
    for (size_t i = 0; i < word.size(); ++i) {
        if (cp932::IsLeadByte(b[i]) && i + 1 < word.size()) {
            if (b[i] == 0x81 && b[i + 1] == 0x40) return true;
            ++i;
        } else if (b[i] == ' ') {
            return true;
        }
    }
    return false;
}

// Single bytes that the cleaning of a reading keeps.
bool IsReadingByte(unsigned char b) {
    return b != 0 && b != ' ' && (b < 0x30 || b > 0x7A) && !cp932::IsLeadByte(b);
}

}  // namespace

std::string ExportDictionaryCsv(const DictionaryImage& image, CsvEncoding encoding) {
    std::string csv;
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) {
        const uint8_t* record = image.Record(r);
        const std::string word =
            DictionaryFieldText(record + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE);
        const std::string reading =
            DictionaryFieldText(record + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE);
        if (word.empty() || reading.empty()) continue;
        const std::string line = Quoted(word) + "," + Quoted(reading) + "\n";
        csv += encoding == CsvEncoding::Utf8 ? cp932::FromCp932ToUtf8(line) : line;
    }
    return csv;
}

namespace {

CsvImport ParseAs(std::string_view csv, CsvEncoding encoding, const DictionaryImage& existing) {
    CsvImport result;
    result.encoding = encoding;
    std::map<std::string, int> seen;  // word: the line that brought it
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) {
        uint8_t cleaned[DICTIONARY_RECORD_SIZE] = {};
        CleanDictionaryRecord(existing.Record(r), cleaned);
        const std::string word =
            DictionaryFieldText(cleaned + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE);
        if (!word.empty()) seen.emplace(word, 0);
    }
    int number = 0;
    for (const std::string_view line : SplitLines(csv)) {
        ++number;
        if (line.empty()) continue;
        auto refuse = [&](std::string reason) {
            result.refused.push_back({number, std::move(reason)});
        };
        if (const size_t bad = FirstNonUtf8(line);
            result.encoding == CsvEncoding::Utf8 && bad != std::string_view::npos) {
            refuse("UTF-8 として読めないバイト " + Hex(static_cast<unsigned char>(line[bad])) +
                   " があります");
            continue;
        }
        std::vector<std::string> fields;
        if (!SplitFields(line, &fields) || fields.size() != 2) {
            refuse("「語,読み」の形ではありません");
            continue;
        }
        WordEntry entry;
        if (!ToCp932(fields[0], result.encoding, &entry.word) ||
            !ToCp932(fields[1], result.encoding, &entry.reading)) {
            refuse("コードページ 932 にない文字があります");
            continue;
        }
        // A reading in hiragana or full-width katakana is taken as the dialogs take it.
        entry.reading = HalfWidthReading(entry.reading);
        const std::string wordFault = NotACharacter(entry.word);
        const std::string readingFault = NotACharacter(entry.reading);
        if (!wordFault.empty() || !readingFault.empty()) {
            refuse(!wordFault.empty() ? "語に" + wordFault : "読みに" + readingFault);
            continue;
        }
        if (entry.word.empty()) {
            refuse("語がありません");
        } else if (entry.word.size() > static_cast<size_t>(MAX_WORD_BYTES)) {
            refuse("語が長すぎます (8 バイトまで)");
        } else if (HasSpace(entry.word) || entry.word.find('\0') != std::string::npos) {
            refuse("語に空白があります");
        } else if (entry.reading.empty()) {
            refuse("読みがありません");
        } else if (entry.reading.size() > static_cast<size_t>(MAX_READING_BYTES)) {
            refuse("読みが長すぎます (20 バイトまで)");
        } else if (std::any_of(entry.reading.begin(), entry.reading.end(), [](char c) {
                       return !IsReadingByte(static_cast<unsigned char>(c));
                   })) {
            refuse("読みはかなで書きます");
        } else if (!HasSpeakableMora(entry.reading)) {
            refuse("読みにしゃべれる音がありません");
        } else if (const auto it = seen.find(entry.word); it != seen.end()) {
            refuse(it->second == 0 ? std::string("辞書にすでにある語です")
                                   : std::to_string(it->second) + " 行目と同じ語です");
        } else {
            seen.emplace(entry.word, number);
            result.entries.push_back(std::move(entry));
        }
    }
    return result;
}

}  // namespace

CsvImport ParseDictionaryCsv(std::string_view csv, const DictionaryImage& existing) {
    if (csv.substr(0, 3) == "\xEF\xBB\xBF")
        return ParseAs(csv.substr(3), CsvEncoding::Utf8, existing);
    // Japanese text in one encoding is refused line by line in the other (its readings
    // then hold no half-width katakana), so the encoding that takes more lines is the
    // file's; the words the dictionary holds already do not count here.
    static const auto empty = std::make_unique<DictionaryImage>();
    const size_t utf8 = ParseAs(csv, CsvEncoding::Utf8, *empty).entries.size();
    const size_t sjis = ParseAs(csv, CsvEncoding::Cp932, *empty).entries.size();
    return ParseAs(csv, sjis > utf8 ? CsvEncoding::Cp932 : CsvEncoding::Utf8, existing);
}

std::string DescribeCsvRefusal(const std::string& source, const CsvRefusal& refusal) {
    return source + ": " + std::to_string(refusal.line) + " 行目: " + refusal.reason;
}

std::vector<std::string> DescribeCsvImportResult(const CsvImport& parsed,
                                                 const RegisterResult& result) {
    std::vector<std::string> lines;
    if (result.withoutRoom > 0)
        lines.push_back("辞書に空きがないため、" + std::to_string(result.withoutRoom) +
                        " 語を登録できませんでした");
    lines.push_back(std::to_string(result.registered) + " 語を登録しました (断った行 " +
                    std::to_string(parsed.refused.size()) + ")");
    return lines;
}
