#include "dictionary/DictionaryRecords.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/Cp932.h"

namespace {

constexpr uint8_t kSpace = 0x20;
constexpr uint8_t kFullWidthSpaceLead = 0x81, kFullWidthSpaceTrail = 0x40;

}  // namespace

std::string DictionaryFieldText(const uint8_t* field, int size) {
    const void* zero = std::memchr(field, 0, static_cast<size_t>(size));
    const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - field)
                               : static_cast<size_t>(size);
    return std::string(reinterpret_cast<const char*>(field), length);
}

void StoreDictionaryField(uint8_t* field, int size, const std::string& text, int limit) {
    std::memset(field, 0, static_cast<size_t>(size));
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t length =
        cp932::CutAtCharacter(bytes, std::strlen(text.c_str()), static_cast<size_t>(limit));
    std::memcpy(field, bytes, length);
}

namespace {

// The length of text[0, length) without a lone lead byte at its end.
int WithoutTrailingLeadByte(const uint8_t* text, int length) {
    int end = 0;
    while (end < length) {
        if (!cp932::IsLeadByte(text[end])) {
            ++end;
        } else if (end + 1 < length) {
            end += 2;
        } else {
            break;
        }
    }
    return end;
}

// Scans the first scan bytes of field up to its first zero: a lead byte followed by a
// trail byte before the last place is one character, every other byte a single one.
// The kept characters go one after the other into out.
template <class KeepPair, class KeepByte>
void CleanField(const uint8_t* field, int scan, uint8_t* out, KeepPair keepPair,
                KeepByte keepByte) {
    int n = 0;
    for (int i = 0; i < scan && field[i] != 0;) {
        if (i + 1 < scan && cp932::IsLeadByte(field[i]) && cp932::IsTrailByte(field[i + 1])) {
            if (keepPair(field[i], field[i + 1])) {
                out[n++] = field[i];
                out[n++] = field[i + 1];
            }
            i += 2;
        } else {
            if (keepByte(field[i])) out[n++] = field[i];
            ++i;
        }
    }
    const int kept = WithoutTrailingLeadByte(out, n);
    std::fill(out + kept, out + n, uint8_t{0});
}

}  // namespace

RegisterResult PlaceWords(DictionaryImage& image, const std::vector<WordEntry>& entries) {
    RegisterResult result;
    int next = 0;  // records below it are taken
    auto isFree = [&](int r) { return IsFreeRecord(image.Record(r)); };
    for (const WordEntry& entry : entries) {
        // The row as the dialog stores it, cleaned as 登 録 cleans it.
        uint8_t row[DICTIONARY_RECORD_SIZE] = {};
        StoreDictionaryField(row + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE, entry.word,
                             MAX_WORD_BYTES);
        StoreDictionaryField(row + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE,
                             entry.reading, MAX_READING_BYTES);
        uint8_t cleaned[DICTIONARY_RECORD_SIZE] = {};
        CleanDictionaryRecord(row, cleaned);
        if (cleaned[DICTIONARY_WORD_OFFSET] == 0 || cleaned[DICTIONARY_READING_OFFSET] == 0) {
            ++result.withoutReading;
            continue;
        }
        while (next < DICTIONARY_RECORD_COUNT && !isFree(next)) ++next;
        if (next == DICTIONARY_RECORD_COUNT) {
            ++result.withoutRoom;
            continue;
        }
        // Word and reading only: the speed of record 0 stays as the image held it.
        std::memcpy(image.Record(next), cleaned, DICTIONARY_SPEED_OFFSET);
        ++next;
        ++result.registered;
    }
    return result;
}

bool IsFreeRecord(const uint8_t* record) {
    uint8_t cleaned[DICTIONARY_RECORD_SIZE] = {};
    CleanDictionaryRecord(record, cleaned);
    return cleaned[DICTIONARY_WORD_OFFSET] == 0 && cleaned[DICTIONARY_READING_OFFSET] == 0;
}

namespace {

constexpr size_t kFields = DICTIONARY_SPEED_OFFSET;  // word and reading

bool SameFields(const uint8_t* a, const uint8_t* b) {
    return std::memcmp(a, b, kFields) == 0;
}

// Whether image holds record's entry, both cleaned, in some record.
bool HoldsEntry(const DictionaryImage& image, const uint8_t* record) {
    uint8_t entry[DICTIONARY_RECORD_SIZE] = {};
    CleanDictionaryRecord(record, entry);
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) {
        uint8_t cleaned[DICTIONARY_RECORD_SIZE] = {};
        CleanDictionaryRecord(image.Record(r), cleaned);
        if (SameFields(cleaned, entry)) return true;
    }
    return false;
}

RecordConflict ConflictAt(const DictionaryImage& current, const DictionaryImage& mine, int r) {
    RecordConflict conflict;
    conflict.record = r;
    std::memcpy(conflict.theirs, current.Record(r), kFields);
    std::memcpy(conflict.mine, mine.Record(r), kFields);
    return conflict;
}

}  // namespace

RecordMerge MergeChangedRecords(DictionaryImage& current, const DictionaryImage& opened,
                                const DictionaryImage& mine,
                                const std::vector<RecordConflict>& overwrite) {
    RecordMerge merge;
    std::vector<int> newWords;  // typed into records another copy took meanwhile
    auto conflict = [&](int r) {
        const RecordConflict found = ConflictAt(current, mine, r);
        if (std::find(overwrite.begin(), overwrite.end(), found) != overwrite.end())
            std::memcpy(current.Record(r), mine.Record(r), kFields);
        else
            merge.conflicts.push_back(found);
    };
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; ++r) {
        if (SameFields(mine.Record(r), opened.Record(r))) continue;
        if (SameFields(current.Record(r), mine.Record(r))) continue;
        const bool wasFree = IsFreeRecord(opened.Record(r));
        const bool mineFree = IsFreeRecord(mine.Record(r));
        if (SameFields(current.Record(r), opened.Record(r)) || IsFreeRecord(current.Record(r)))
            std::memcpy(current.Record(r), mine.Record(r), kFields);  // nothing is lost
        else if (wasFree && mineFree)
            continue;  // nothing of this copy's there: the other's entry stays
        else if (wasFree)
            newWords.push_back(r);
        else
            conflict(r);
    }
    // After the other records are in, so that the free ones are known.
    int next = 0;
    for (const int r : newWords) {
        if (HoldsEntry(current, mine.Record(r))) continue;  // registered there already
        while (next < DICTIONARY_RECORD_COUNT && !IsFreeRecord(current.Record(next))) ++next;
        if (next == DICTIONARY_RECORD_COUNT) {
            conflict(r);
            continue;
        }
        std::memcpy(current.Record(next), mine.Record(r), kFields);
        merge.moved.emplace_back(r, next);
    }
    return merge;
}

SaveOutcome SaveChangedRecords(
    DictionaryFileAccess& access, const DictionaryImage& fresh, const DictionaryImage& opened,
    const DictionaryImage& mine,
    const std::function<ConflictAnswer(const std::vector<RecordConflict>&)>& ask,
    const std::function<void(DictionaryImage&)>& finish) {
    auto current = std::make_unique<DictionaryImage>();
    std::vector<RecordConflict> asked, overwrite;
    for (;;) {
        if (!access.Begin(fresh) || !access.Read(*current)) return SaveOutcome::kFailed;
        const RecordMerge merge = MergeChangedRecords(*current, opened, mine, overwrite);
        std::vector<RecordConflict> unasked;
        for (const RecordConflict& c : merge.conflicts)
            if (std::find(asked.begin(), asked.end(), c) == asked.end()) unasked.push_back(c);
        if (!unasked.empty()) {
            access.End();  // nobody waits on the lock while the user thinks
            const ConflictAnswer answer = ask(unasked);
            if (answer == ConflictAnswer::kCancel) return SaveOutcome::kDeclined;
            asked.insert(asked.end(), unasked.begin(), unasked.end());
            if (answer == ConflictAnswer::kOverwrite)
                overwrite.insert(overwrite.end(), unasked.begin(), unasked.end());
            continue;  // the file may have changed again while the user was asked
        }
        finish(*current);
        return access.Write(*current) ? SaveOutcome::kSaved : SaveOutcome::kFailed;
    }
}

RegisterResult RegisterWords(CRetryFile& file, const std::string& path, int32_t newSpeed,
                             const std::vector<WordEntry>& entries) {
    RegisterResult result;
    // A whole image: off the stack.
    auto image = std::make_unique<DictionaryImage>();
    DictionaryFailures failures;
    const bool ok = UpdateDictionary(
        file, path, newSpeed, *image,
        [&](DictionaryImage& current) {
            result = PlaceWords(current, entries);
            return result.registered > 0;
        },
        failures);
    result.written = ok && result.registered > 0;
    result.failures = std::move(failures);
    return result;
}

void CleanDictionaryRecord(const uint8_t* record, uint8_t* out) {
    CleanField(
        record + DICTIONARY_WORD_OFFSET, MAX_WORD_BYTES, out + DICTIONARY_WORD_OFFSET,
        [](uint8_t lead, uint8_t trail) {
            return lead != kFullWidthSpaceLead || trail != kFullWidthSpaceTrail;
        },
        [](uint8_t b) { return b != kSpace; });
    // A reading is half-width: no double-byte characters, no digits or Latin letters.
    CleanField(
        record + DICTIONARY_READING_OFFSET, MAX_READING_BYTES, out + DICTIONARY_READING_OFFSET,
        [](uint8_t, uint8_t) { return false; },
        [](uint8_t b) { return b != kSpace && (b < 0x30 || b > 0x7A); });
}
