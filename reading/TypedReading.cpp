#include "reading/TypedReading.h"

#include <cstdint>

#include "core/Cp932.h"
#include "speech/ReadingConverter.h"

namespace {

// The kana that the reading conversion writes in half-width katakana.
bool IsKana(uint8_t lead, uint8_t trail) {
    return (lead == 0x82 && trail >= 0x9F && trail <= 0xF1) ||                   // ぁ to ん
           (lead == 0x83 && trail >= 0x40 && trail <= 0x94 && trail != 0x7F) ||  // ァ to ヴ
           (lead == 0x81 && trail == 0x5B);                                      // ー, the pause
}

}  // namespace

std::string HalfWidthReading(const std::string& typed) {
    std::string out;
    for (size_t i = 0; i < typed.size(); ++i) {
        const auto lead = static_cast<uint8_t>(typed[i]);
        const auto trail = i + 1 < typed.size() ? static_cast<uint8_t>(typed[i + 1]) : 0;
        if (!cp932::IsLeadByte(lead) || !cp932::IsTrailByte(trail)) {
            out += typed[i];
            continue;
        }
        if (lead == 0x81 && (trail == 0x4A || trail == 0x4B)) {
            out += trail == 0x4A ? '\xDE' : '\xDF';  // ゛ ゜ as ﾞ ﾟ
        } else if (IsKana(lead, trail)) {
            // The conversion's kana rules alone, one character at a time.
            char reading[8];
            out.append(reading, ReadingByRules(typed.data() + i, 2, reading, sizeof reading));
        } else {
            out.append(typed, i, 2);
        }
        ++i;
    }
    return out;
}
