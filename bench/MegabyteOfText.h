#pragma once
// About 1 MB of code page 932 text in CR LF lines of 40 to 440 bytes (20 to 220
// characters, so that wrapping changes the layout of most lines), the same every time.
#include <string>

inline std::string MegabyteOfText() {
    static const char* const kWords[] = {
        "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd",  // こんにちは
        "\x93\xfa\x96\x7b\x8c\xea",                  // 日本語
        "\x83\x65\x83\x4c\x83\x58\x83\x67",          // テキスト
        "MURMO ",
        "12345 ",
        "\x81\x41",
        "\x81\x42",  // 、 。
    };
    std::string text;
    text.reserve(1 << 20);
    unsigned lcg = 12345;
    while (text.size() < 1000000) {
        lcg = lcg * 1103515245 + 12345;
        const size_t lineBytes = 40 + (lcg >> 16) % 400;
        const size_t start = text.size();
        while (text.size() - start < lineBytes) {
            lcg = lcg * 1103515245 + 12345;
            text += kWords[(lcg >> 16) % 7];
        }
        text += "\r\n";
    }
    return text;
}
