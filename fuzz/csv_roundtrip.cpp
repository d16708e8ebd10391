// A dictionary CSV through import, export and import again: whatever the first import
// takes, placed into a dictionary and exported in either encoding, comes back as the same
// entries with nothing refused, and placing them again gives the same records.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "dictionary/DictionaryRecords.h"
#include "reading/DictionaryCsv.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool SameEntries(const std::vector<WordEntry>& a, const std::vector<WordEntry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].word != b[i].word || a[i].reading != b[i].reading) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto empty = std::make_unique<DictionaryImage>();
    const std::string_view csv(reinterpret_cast<const char*>(data), size);
    const CsvImport first = ParseDictionaryCsv(csv, *empty);
    auto image = std::make_unique<DictionaryImage>();
    const RegisterResult placed = PlaceWords(*image, first.entries);
    Check(placed.withoutReading == 0);  // an entry import takes always has both fields
    const std::vector<WordEntry> kept(first.entries.begin(),
                                      first.entries.begin() + placed.registered);
    for (CsvEncoding encoding : {CsvEncoding::Utf8, CsvEncoding::Cp932}) {
        const std::string exported = ExportDictionaryCsv(*image, encoding);
        const CsvImport again = ParseDictionaryCsv(exported, *empty);
        Check(again.refused.empty());
        Check(SameEntries(again.entries, kept));
        auto second = std::make_unique<DictionaryImage>();
        PlaceWords(*second, again.entries);
        Check(std::memcmp(second->bytes, image->bytes, sizeof image->bytes) == 0);
    }
    return 0;
}
