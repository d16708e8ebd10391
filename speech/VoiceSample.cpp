/*
 * Finds an embedded recording by name, checks that its bytes form an 8-bit mono PCM WAVE image,
 * and hands the samples to the output. PlayVoiceSample chains FindVoiceSample and VoicePcm and
 * plays nothing if either fails. The PCM pointer leads into the constant image itself; nothing is
 * copied here.
 */
#include "speech/VoiceSample.h"

#include <cstring>

// Made at build time from resources/voice/IDW_*.wav, sorted by name.
extern const VoiceSample kEmbeddedVoiceSamples[VOICE_SAMPLE_COUNT];

namespace {

constexpr size_t kHeaderSize = 44;

// Built byte by byte, so neither the machine's byte order nor the alignment of p matters.
uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t ReadLe16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

bool HasTag(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

}  // namespace

const VoiceSample* VoiceSamples() {
    return kEmbeddedVoiceSamples;
}

const VoiceSample* FindVoiceSample(const char* name) {
    if (name == nullptr) return nullptr;
    for (int i = 0; i < VOICE_SAMPLE_COUNT; ++i) {
        if (std::strcmp(kEmbeddedVoiceSamples[i].name, name) == 0) return &kEmbeddedVoiceSamples[i];
    }
    return nullptr;
}

bool VoicePcm(const VoiceSample& sample, const uint8_t** pcm, size_t* count, int* rate) {
    const uint8_t* p = sample.image;
    // The size is checked first because the fields read below all lie within these 44 bytes. On
    // false the out parameters stay unwritten.
    if (p == nullptr || sample.size < kHeaderSize) return false;
    if (!HasTag(p, "RIFF") || ReadLe32(p + 4) != sample.size - 8 || !HasTag(p + 8, "WAVE"))
        return false;
    if (!HasTag(p + 12, "fmt ") || ReadLe32(p + 16) != 16) return false;
    const uint32_t samplesPerSecond = ReadLe32(p + 24);
    if (ReadLe16(p + 20) != 1 || ReadLe16(p + 22) != 1 || samplesPerSecond == 0 ||
        samplesPerSecond > 192000 || ReadLe32(p + 28) != samplesPerSecond ||
        ReadLe16(p + 32) != 1 || ReadLe16(p + 34) != 8)
        return false;
    if (!HasTag(p + 36, "data")) return false;
    const size_t n = ReadLe32(p + 40);
    // An odd data length needs a pad byte: 3 data bytes make a 48-byte image, 44 + 3 + 1.
    if (kHeaderSize + n + (n & 1) != sample.size) return false;
    *pcm = p + kHeaderSize;
    *count = n;
    *rate = int(samplesPerSecond);
    return true;
}

bool PlayVoiceSample(AudioOutput& output, const char* name) {
    const VoiceSample* sample = FindVoiceSample(name);
    if (sample == nullptr) return false;
    const uint8_t* pcm = nullptr;
    size_t count = 0;
    int rate = 0;
    if (!VoicePcm(*sample, &pcm, &count, &rate)) return false;
    return output.Play(pcm, count, rate);
}
