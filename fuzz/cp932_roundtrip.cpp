// Code page 932 decoding then encoding gives back every byte string, with the text's
// line-end style and without line-end handling; encoding any UTF-16 text gives bytes that
// go through the same round trip.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/Cp932.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void RoundTrip(std::string_view bytes) {
    cp932::LineEnd style;
    std::u16string text = cp932::Decode(bytes, &style);
    Check(cp932::Encode(text, style) == bytes);
    for (char16_t c : text) Check(c < 0xD800 || c > 0xDFFF);  // every character is one unit

    std::string utf8 = cp932::FromCp932ToUtf8(bytes);
    Check(cp932::FromUtf8ToCp932(utf8) == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RoundTrip(bytes);

    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    for (cp932::LineEnd style : {cp932::LineEnd::CrLf, cp932::LineEnd::Lf})
        RoundTrip(cp932::Encode(units, style));
    return 0;
}
