#pragma once
// The dictionary file as CSV text: one entry a line, word and reading, in UTF-8 or code
// page 932. Export writes the records that hold an entry in record order; import
// checks every line and gives the entries to register and the lines refused, with why.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/DictionaryFile.h"
#include "dictionary/DictionaryRecords.h"

enum class CsvEncoding { Utf8, Cp932 };

// The longest CSV an import reads: a dictionary of 1024 records never needs a tenth of it,
// and an endless or huge input is refused before it fills the memory.
constexpr size_t kMaxDictionaryCsvBytes = size_t{16} * 1024 * 1024;

// "word,reading\n" for every record whose word and reading are both non-empty; a field
// with a comma or a double quote is quoted ("" for a quote).
std::string ExportDictionaryCsv(const DictionaryImage& image, CsvEncoding encoding);

struct CsvRefusal {
    int line;            // from 1
    std::string reason;  // UTF-8
};
struct CsvImport {
    CsvEncoding encoding = CsvEncoding::Utf8;
    std::vector<WordEntry> entries;  // code page 932, in line order
    std::vector<CsvRefusal> refused;
};

// The entries of csv. The encoding is decided for the whole file: UTF-8 when it starts
// with a byte order mark; otherwise the one of UTF-8 and code page 932 in which more
// lines are entries (for an empty dictionary), UTF-8 when both take as many. Lines end
// with CR LF, CR or LF; empty lines are skipped. A line is refused when it has a byte that is no
// character (bad UTF-8, a byte that is no code page 932 character, a control character),
// is not two fields, has a character with no code page 932 form, an empty or too long
// word (over MAX_WORD_BYTES bytes) or one with spaces, a too long reading (over
// MAX_READING_BYTES), an empty reading, a reading with anything but kana and signs or
// with no mora to speak, or a word that an earlier line or a record of existing holds
// already. Hiragana and full-width katakana in a reading become half-width katakana first.
CsvImport ParseDictionaryCsv(std::string_view csv, const DictionaryImage& existing);

// What an import of source tells of a refused line (UTF-8).
std::string DescribeCsvRefusal(const std::string& source, const CsvRefusal& refusal);
// What an import tells after its refused lines, a line each (UTF-8): the words left out
// for want of a free record, then how many words went in.
std::vector<std::string> DescribeCsvImportResult(const CsvImport& parsed,
                                                 const RegisterResult& result);
