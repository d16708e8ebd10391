/*
 * Checks the three syllable tables against the list of sample names, and the lookup that finds the
 * syllable at one position of a buffer. The tables run from three-byte syllables down to single
 * bytes, and MatchSyllable gives the longest one that fits before the buffer ends. When none fits
 * it gives a null name with length 1, so a reader can always move on by the returned length.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "SampleNames.h"
#include "speech/SyllableTable.h"
#include "speech/VoiceSample.h"

namespace {

TEST(SyllableTables, NameExactlyTheSamples) {
    // A set drops repeats, so the size check below also proves that no name is listed twice.
    std::set<std::string> expected(std::begin(kSampleNames), std::end(kSampleNames));
    ASSERT_EQ(expected.size(), static_cast<size_t>(VOICE_SAMPLE_COUNT));
    // A multiset keeps the repeats, which the count per name further down relies on.
    std::multiset<std::string> named;
    for (const SyllableTable& table : kSyllableTables)
        for (int row = 0; row < table.count; ++row) named.insert(table.rows[row].name);
    EXPECT_EQ(std::set<std::string>(named.begin(), named.end()), expected);
    // "ｼﾞｬ" and "ﾁﾞｬ" sound alike, and so on: only these four are named twice.
    for (const std::string& name : expected)
        EXPECT_EQ(
            named.count(name),
            name == "IDW_JA" || name == "IDW_JU" || name == "IDW_JE" || name == "IDW_JO" ? 2u : 1u)
            << name;

    // VoiceSamples may give null; the embedded names are compared only when there are some.
    if (const VoiceSample* samples = VoiceSamples()) {
        std::set<std::string> embedded;
        for (int i = 0; i < VOICE_SAMPLE_COUNT; ++i) embedded.insert(samples[i].name);
        EXPECT_EQ(embedded, expected);
    }
}

TEST(SyllableTables, RowsHaveTheirTableLengthAndNoDuplicates) {
    // The rows add up to 144. With four names used twice, that leaves 140 different samples.
    const int expectedCounts[3] = {30, 67, 47};
    for (int t = 0; t < 3; ++t) {
        const SyllableTable& table = kSyllableTables[t];
        SCOPED_TRACE(table.length);
        // Index 0 holds the three-byte syllables and index 2 the single bytes, the order a
        // longest-first search needs.
        EXPECT_EQ(table.length, 3 - t);
        EXPECT_EQ(table.count, expectedCounts[t]);
        std::set<std::string> syllables;
        for (int row = 0; row < table.count; ++row) {
            // strnlen stops at the field size, so a row that lacks its terminating zero fails the
            // check instead of leading it into the next field.
            const char* syllable = table.rows[row].syllable;
            // Exactly length bytes, none of them zero.
            EXPECT_EQ(strnlen(syllable, SYLLABLE_FIELD_SIZE), static_cast<size_t>(table.length))
                << table.rows[row].name;
            // insert reports false for a syllable already seen; of two equal rows, a lookup could
            // only ever give one.
            EXPECT_TRUE(syllables.insert(syllable).second) << table.rows[row].name;
        }
    }
}

struct MatchCase {
    const char* what;
    // Cases with a zero byte pass the length to the string constructor, since a plain literal
    // would be cut off at the zero.
    std::string reading;  // the buffer, exactly this size
    size_t position;
    const char* name;  // nullptr: no sample
    int length;
};

TEST(MatchSyllable, LongestFirst) {
    // ｳﾞ shows why length matters: alone it has no row, so ｳ matches with length 1 and the mark
    // left over is a step without a sample, but with ｧ behind it all three bytes match as IDW_VA.
    const MatchCase cases[] = {
        {"ｷﾞｬ is one sample", "\xB7\xDE\xAC", 0, "IDW_GYA", 3},
        {"ｷｬ", "\xB7\xAC", 0, "IDW_KYA", 2},
        {"ｶﾞ", "\xB6\xDE", 0, "IDW_GA", 2},
        {"ﾁﾞｬ like ｼﾞｬ", "\xC1\xDE\xAC", 0, "IDW_JA", 3},
        {"ｳﾞ alone", std::string("\xB3\xDE\0", 3), 0, "IDW_U", 1},
        {"ﾞ after ｳ", "\xB3\xDE", 1, nullptr, 1},
        {"ｳﾞｧ", "\xB3\xDE\xA7", 0, "IDW_VA", 3},
        {"ｳｧ", "\xB3\xA7", 0, "IDW_UXA", 2},
        {"ｸｧ", "\xB8\xA7", 0, "IDW_KU", 1},
        {"small ｧ alone", "\xB8\xA7", 1, nullptr, 1},
        {"small ｯ", "\xAF\xBA", 0, nullptr, 1},
        {"long-vowel mark ｰ is not the pause", "\xB0", 0, nullptr, 1},
        {"pause", "-", 0, "IDW_S", 1},
        {"ﾝ", "\xDD", 0, "IDW_NN", 1},
        {"ASCII letter", "A", 0, nullptr, 1},
        {"space", " ", 0, nullptr, 1},
        {"terminating zero", std::string("\xB1\0", 2), 1, nullptr, 1},
        // The buffer ends inside a longer syllable: the shorter tables are tried.
        {"ｷﾞｬ cut by the buffer end", "\xB7\xDE", 0, "IDW_GI", 2},
        {"ｷﾞ cut by the buffer end", "\xB7", 0, "IDW_KI", 1},
        {"ｷﾞｬ cut by the terminator", std::string("\xB7\xDE\0\xAC", 4), 0, "IDW_GI", 2},
        {"position at the buffer end", "\xB1", 1, nullptr, 1},
        {"position past the buffer end", "\xB1", 7, nullptr, 1},
        {"second of three", "\xB1\xB7\xDE\xAE", 1, "IDW_GYO", 3},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // An exact-size heap copy, so that a read past the buffer is a real fault.
        std::unique_ptr<char[]> buffer(new char[c.reading.size()]);
        std::memcpy(buffer.get(), c.reading.data(), c.reading.size());
        SyllableMatch match = MatchSyllable(buffer.get(), c.reading.size(), c.position);
        if (c.name == nullptr)
            EXPECT_EQ(match.name, nullptr);
        else
            EXPECT_STREQ(match.name, c.name);
        EXPECT_EQ(match.length, c.length);
    }
}

TEST(MatchSyllable, EveryRowMatchesItself) {
    for (const SyllableTable& table : kSyllableTables) {
        for (int row = 0; row < table.count; ++row) {
            const SyllableRow& r = table.rows[row];
            // The buffer is just the row's own bytes. A three-byte row must win over the shorter
            // syllables it begins with, such as ｷﾞ and ｷ inside ｷﾞｬ.
            SyllableMatch match = MatchSyllable(r.syllable, std::strlen(r.syllable), 0);
            EXPECT_STREQ(match.name, r.name);
            EXPECT_EQ(match.length, table.length);
        }
    }
}

}  // namespace
