// The embedded voice samples: names, exact WAVE layout, lengths, and a check of the
// sound itself (energy, quiet ends, even loudness across the set).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "SampleNames.h"
#include "speech/SyllableTable.h"
#include "speech/VoiceSample.h"

namespace {

// Stops the build when the list and the sample count drift apart; that the names also differ is
// checked at run time.
static_assert(std::size(kSampleNames) == VOICE_SAMPLE_COUNT);

// Puts the value together byte by byte, so neither the host's byte order nor the alignment of p
// matters: 40 1F 00 00 gives 0x1F40, which is 8000. The top byte is widened to unsigned first,
// since a value from 0x80 up would otherwise be shifted into the sign bit of an int.
uint32_t Le32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
// Takes exactly four bytes, because the tags in a WAVE header have no terminating zero.
std::string Tag(const uint8_t* p) {
    return std::string(reinterpret_cast<const char*>(p), 4);
}

// Throws on an unknown name, which the test framework reports as a failure, so callers can use the
// reference without a null check.
const VoiceSample& Sample(const char* name) {
    const VoiceSample* sample = FindVoiceSample(name);
    if (sample == nullptr) throw std::runtime_error(std::string("no sample ") + name);
    return *sample;
}

// The PCM as read from the layout directly (independent of VoicePcm).
std::vector<double> Signal(const VoiceSample& sample) {
    // The data length stands at offset 40 and the samples follow at 44. A pad byte is not part of
    // that length and stays out of the signal.
    const size_t n = Le32(sample.image + 40);
    std::vector<double> out(n);
    // 8-bit WAVE samples are unsigned with 128 as the zero line: 128 becomes 0.0, 0 becomes -1.0
    // and 255 about 0.992.
    for (size_t i = 0; i < n; ++i) out[i] = (sample.image[44 + i] - 128) / 128.0;
    return out;
}

double Rms(const std::vector<double>& x, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += x[i] * x[i];
    // The range excludes to; an empty one gives 0 instead of a division by zero.
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// The stretch between the first and last sample louder than about -40 dB.
std::pair<size_t, size_t> SoundingPart(const std::vector<double>& x) {
    // A byte one step from 128 is 1/128, about 0.008, and counts as quiet; two steps are about
    // 0.016 and count as sound. If all is quiet, both ends meet and the part is empty.
    size_t first = 0, last = x.size();
    while (first < last && std::fabs(x[first]) < 0.01) ++first;
    while (last > first && std::fabs(x[last - 1]) < 0.01) --last;
    return {first, last};
}

TEST(VoiceSamples, SetHoldsExactlyTheTableNamesOnce) {
    std::set<std::string> expected(std::begin(kSampleNames), std::end(kSampleNames));
    ASSERT_EQ(expected.size(), size_t(VOICE_SAMPLE_COUNT));
    std::set<std::string> embedded;
    for (int i = 0; i < VOICE_SAMPLE_COUNT; ++i) embedded.insert(VoiceSamples()[i].name);
    EXPECT_EQ(embedded, expected);
    for (const char* name : kSampleNames) {
        SCOPED_TRACE(name);
        const VoiceSample* found = FindVoiceSample(name);
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->name, name);
    }
}

// The syllable tables and the embedded set must agree both ways: a row naming a missing
// sample would be a silent step, a sample no row names is dead weight.
TEST(VoiceSamples, SyllableTablesNameExactlyTheEmbeddedSamples) {
    // A set, because some samples are named by two rows.
    std::set<std::string> named;
    for (const SyllableTable& table : kSyllableTables) {
        for (int i = 0; i < table.count; ++i) {
            SCOPED_TRACE(table.rows[i].name);
            EXPECT_NE(FindVoiceSample(table.rows[i].name), nullptr);
            named.insert(table.rows[i].name);
        }
    }
    std::set<std::string> embedded;
    for (int i = 0; i < VOICE_SAMPLE_COUNT; ++i) embedded.insert(VoiceSamples()[i].name);
    EXPECT_EQ(named, embedded);
}

TEST(VoiceSamples, FindRejectsNamesThatAreNoSample) {
    // Near misses on purpose: a bare prefix, a trailing space, one letter too many, lower case and
    // a missing prefix must not find a neighbour.
    for (const char* name : {"", "IDW_", "IDW_XX", "idw_ka", "IDW_KA ", "IDW_KAA", "KA"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FindVoiceSample(name), nullptr);
    }
    EXPECT_EQ(FindVoiceSample(nullptr), nullptr);
}

TEST(VoiceSamples, EveryImageHasThePlainWaveLayout) {
    for (const char* name : kSampleNames) {
        SCOPED_TRACE(name);
        const VoiceSample& s = Sample(name);
        // Must stop the test here, because the checks below read header fields up to byte 43.
        ASSERT_GE(s.size, 44u);
        const uint8_t* p = s.image;
        EXPECT_EQ(Tag(p), "RIFF");
        // The RIFF size leaves out its own tag and size field, 8 bytes together. For the pause of
        // 2080 bytes it is 2072.
        EXPECT_EQ(Le32(p + 4), s.size - 8);
        EXPECT_EQ(Tag(p + 8), "WAVE");
        EXPECT_EQ(Tag(p + 12), "fmt ");
        EXPECT_EQ(Le32(p + 16), 16u);
        EXPECT_EQ(Le16(p + 20), 1u);  // PCM
        EXPECT_EQ(Le16(p + 22), 1u);  // mono
        EXPECT_EQ(Le32(p + 24), 8000u);
        // Bytes per second: 8000 samples of one channel at one byte each. The block of one byte in
        // the next field follows from the same numbers.
        EXPECT_EQ(Le32(p + 28), 8000u);
        EXPECT_EQ(Le16(p + 32), 1u);
        EXPECT_EQ(Le16(p + 34), 8u);
        EXPECT_EQ(Tag(p + 36), "data");
        const uint32_t n = Le32(p + 40);
        // RIFF chunks are padded to an even length: 1437 samples would make an image of 44 + 1437
        // + 1 = 1482 bytes.
        EXPECT_EQ(s.size, 44 + n + (n % 2)) << "one pad byte after an odd count";
        EXPECT_GE(n, 1436u);  // 0.18 s
        EXPECT_LE(n, 2592u);  // 0.32 s

        const uint8_t* pcm = nullptr;
        size_t count = 0;
        int rate = 0;
        ASSERT_TRUE(VoicePcm(s, &pcm, &count, &rate));
        // VoicePcm points into the image rather than copying, so the PCM lives as long as the
        // image does.
        EXPECT_EQ(pcm, p + 44);
        EXPECT_EQ(count, n);
        EXPECT_EQ(rate, 8000);
    }
}

TEST(VoiceSamples, EmbeddedImagesAreTheCommittedFiles) {
    for (const char* name : kSampleNames) {
        SCOPED_TRACE(name);
        // The files are read from the source tree named at build time, so the test needs that tree
        // when it runs. Binary mode keeps line-end bytes in the sound data unchanged.
        std::ifstream file(std::string(MURMO_SOURCE_DIR) + "/resources/voice/" + name + ".wav",
                           std::ios::binary);
        ASSERT_TRUE(file);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
        const VoiceSample& s = Sample(name);
        // The sizes must agree before memcmp, which would otherwise read past the shorter of the
        // two.
        ASSERT_EQ(bytes.size(), s.size);
        EXPECT_EQ(std::memcmp(bytes.data(), s.image, s.size), 0);
    }
}

TEST(VoiceSamples, PauseIsAQuarterSecondOfSilence) {
    const VoiceSample& pause = Sample("IDW_S");
    // 2036 samples at 8000 a second are about 0.25 s. The count is even, so no pad byte follows.
    ASSERT_EQ(Le32(pause.image + 40), 2036u);
    EXPECT_EQ(pause.size, 44u + 2036u);
    EXPECT_TRUE(
        std::all_of(pause.image + 44, pause.image + 44 + 2036, [](uint8_t b) { return b == 128; }));
}

TEST(VoiceSamples, VSamplesAreTheBSamples) {
    const std::pair<const char*, const char*> pairs[] = {
        {"IDW_VA", "IDW_BA"}, {"IDW_VI", "IDW_BI"}, {"IDW_VE", "IDW_BE"}, {"IDW_VO", "IDW_BO"}};
    for (const auto& [v, b] : pairs) {
        SCOPED_TRACE(v);
        const VoiceSample& vs = Sample(v);
        const VoiceSample& bs = Sample(b);
        ASSERT_EQ(vs.size, bs.size);
        // Compares the whole images, header included.
        EXPECT_EQ(std::memcmp(vs.image, bs.image, vs.size), 0);
    }
}

// Apart from the V samples and morae that Japanese sounds alike, every sample is its
// own recording (a generator that wrote one sound under many names fails here).
TEST(VoiceSamples, OnlyHomophonesShareARecording) {
    // The order inside a pair means nothing. Which name turns up first depends on kSampleNames, so
    // the check below tries both ways round.
    const std::set<std::pair<std::string, std::string>> alike = {
        {"IDW_BA", "IDW_VA"},  {"IDW_BI", "IDW_VI"}, {"IDW_BE", "IDW_VE"}, {"IDW_BO", "IDW_VO"},
        {"IDW_ZI", "IDW_DI"},  {"IDW_ZU", "IDW_DU"}, {"IDW_O", "IDW_WO"},  {"IDW_WA", "IDW_UXA"},
        {"IDW_TE", "IDW_THE"}, {"IDW_DE", "IDW_DHE"}};
    // The key is the complete image. emplace leaves an existing entry alone, so later repeats are
    // all compared with the first name that had those bytes.
    std::map<std::string, std::string> firstNameOfImage;
    for (const char* name : kSampleNames) {
        const VoiceSample& s = Sample(name);
        const auto [it, isNew] = firstNameOfImage.emplace(
            std::string(reinterpret_cast<const char*>(s.image), s.size), name);
        if (isNew) continue;
        const std::string& other = it->second;
        EXPECT_TRUE(alike.count({other, name}) || alike.count({name, other}))
            << name << " repeats " << it->second;
    }
}

// Checks the sound without ears: each mora has energy, starts and ends quietly (the
// fades keep a cut-off from clicking), and the morae are about equally loud.
TEST(VoiceSamples, SoundHasEnergyQuietEndsAndEvenLoudness) {
    constexpr size_t kEdge = 8;  // 1 ms
    std::vector<std::pair<double, std::string>> levels;
    for (const char* name : kSampleNames) {
        // The pause has no sounding part, so it would fail the length check and has no level to
        // compare.
        if (std::string_view(name) == "IDW_S") continue;
        SCOPED_TRACE(name);
        const std::vector<double> x = Signal(Sample(name));
        const auto [first, last] = SoundingPart(x);
        ASSERT_GT(last - first, 800u) << "under 0.1 s of sound";
        // Measured over the sounding part only, so that longer quiet ends do not make a mora count
        // as softer.
        const double level = Rms(x, first, last);
        EXPECT_GT(level, 0.03);  // above -30 dB of full scale
        EXPECT_LT(Rms(x, 0, kEdge), 0.03) << "loud start";
        // The subtraction cannot wrap below zero: the signal has more than 800 samples once the
        // check above has passed.
        EXPECT_LT(Rms(x, x.size() - kEdge, x.size()), 0.03) << "loud end";
        levels.emplace_back(20 * std::log10(level), name);
    }
    // Pairs sort by their level first, which puts the softest mora at the front and the loudest at
    // the back.
    std::sort(levels.begin(), levels.end());
    const double spread = levels.back().first - levels.front().first;
    std::printf("loudness: %.1f dB (%s) to %.1f dB (%s), spread %.1f dB\n", levels.front().first,
                levels.front().second.c_str(), levels.back().first, levels.back().second.c_str(),
                spread);
    // A spread of 10 dB means the loudest mora has about 3.2 times the amplitude of the softest.
    EXPECT_LT(spread, 10.0);
}

// VoicePcm must refuse anything but the plain layout, so that no malformed image
// reaches the device.
TEST(VoicePcm, RejectsImagesOutsideTheLayout) {
    const VoiceSample& good = Sample("IDW_KA");
    // Each case departs from a good image in one way, so a refusal can be traced to that field or
    // size.
    struct Case {
        const char* what;
        size_t offset;  // byte to overwrite, or SIZE_MAX for none
        uint8_t value;
        // Signed, because the cases shorten the image.
        long sizeChange;
    };
    // For "data too long", 0x7f in the second length byte claims at least 32512 samples, far more
    // than the image holds. For "byte rate", 0x41 turns 8000 into 8001. "header only" leaves 43
    // bytes, one short of a full header.
    const Case cases[] = {
        {"RIFF tag", 0, 'X', 0},
        {"RIFF size", 4, 0x00, 0},
        {"WAVE tag", 8, 'X', 0},
        {"fmt tag", 12, 'X', 0},
        {"fmt length", 16, 18, 0},
        {"format not PCM", 20, 3, 0},
        {"stereo", 22, 2, 0},
        {"byte rate", 28, 0x41, 0},
        {"block align", 32, 2, 0},
        {"16 bits", 34, 16, 0},
        {"data tag", 36, 'X', 0},
        {"data too long", 41, 0x7f, 0},
        {"image cut short", SIZE_MAX, 0, -100},
        {"header only", SIZE_MAX, 0, -long(good.size) + 43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Works on a copy, so the embedded sample stays as it is for the other cases.
        std::vector<uint8_t> bytes(good.image, good.image + good.size);
        if (c.offset != SIZE_MAX) bytes[c.offset] = c.value;
        bytes.resize(size_t(long(bytes.size()) + c.sizeChange));
        // Built after the resize, which settles the address and size it borrows from bytes.
        const VoiceSample bad{"IDW_BAD", bytes.data(), bytes.size()};
        const uint8_t* pcm = nullptr;
        size_t count = 0;
        int rate = 0;
        EXPECT_FALSE(VoicePcm(bad, &pcm, &count, &rate));
    }
    // With no image at all, the size has to be checked before any header byte is read.
    const VoiceSample empty{"IDW_BAD", nullptr, 0};
    const uint8_t* pcm = nullptr;
    size_t count = 0;
    int rate = 0;
    EXPECT_FALSE(VoicePcm(empty, &pcm, &count, &rate));
}

}  // namespace
