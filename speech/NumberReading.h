#pragma once
// A number read as Japanese says it, for text read as it is pronounced: by place values
// (2026 ﾆｾﾝﾆｼﾞｭｳﾛｸ, 3.5 ｻﾝﾃﾝｺﾞ, 1,000 ｾﾝ, 3万5000 ｻﾝﾏﾝｺﾞｾﾝ), with what it counts and the
// sound change between them (3本 ｻﾝﾎﾞﾝ, 6匹 ﾛｯﾋﾟｷ, 1つ ﾋﾄﾂ, 2人 ﾌﾀﾘ, 4月1日 ｼｶﾞﾂﾂｲﾀﾁ,
// 50% ｺﾞｼﾞｭｯﾊﾟｰｾﾝﾄ, 5km ｺﾞｷﾛﾒｰﾄﾙ), times (午後10:30), dates (2026/4/1), money (￥100,
// $5), ordinals (第3章) and ranges (0～100 ｾﾞﾛｶﾗﾋｬｸ). Digits of a code, a version or a
// telephone number (v1.2.3, 0x1F, 090-1234) and numbers of more than 16 places are no
// number here: the converter's rules read them digit by digit. Kanji numerals are read
// where something they count follows (一人, 二十歳), after 第, or in a run holding 〇
// (二〇二六), and never inside a word (一般, 統一). Code page 932 in, half-width katakana
// out (ｰ stands for a long vowel). No Qt.
#include <cstddef>

class NumberReading {
public:
    static constexpr size_t kCapacity = 512;  // bytes of the longest reading, never reached

    // Reads the number that starts at p of text[0, n) and what goes with it; stepStart is
    // where a character at or before p starts (p at the start of the text), so that the
    // character before p can be found. Returns the bytes read, 0 when no number starts
    // at p; the reading is in Bytes() and Length().
    size_t Read(const unsigned char* text, size_t n, size_t p, size_t stepStart);

    // Whether the number read is written in kanji (一人, 二〇二六年).
    bool Kanji() const { return m_kanji; }
    const char* Bytes() const { return m_bytes; }
    size_t Length() const { return m_length; }

    // A number as written and what it counts; defined with the reader's tables.
    struct Quantity;
    struct Counter;

private:
    // What comes before the number ReadCounted reads.
    static constexpr int kAlone = 0;
    static constexpr int kAfterDai = 1;   // 第: a kanji numeral needs no counter (第一)
    static constexpr int kAfterNoon = 2;  // 午前 午後: an hour must follow

    size_t ReadRange(size_t p, size_t before);
    size_t ReadItem(size_t p, size_t before);
    size_t ReadCounted(size_t p, size_t before, int mode);
    size_t ReadTime(size_t p, size_t before);
    size_t ReadDate(size_t p, size_t before);
    size_t ReadMoney(size_t p);

    void Add(const char* bytes, size_t length);
    void Element(const char* bytes, size_t length, int tail);
    void Integer(unsigned long long value);
    void Group(const int d[4], bool beforeCho);
    void WriteQuantity(const Quantity& q);
    void WriteCounter(const Counter& c, const Quantity& q, bool dayContext);

    const unsigned char* m_t = nullptr;
    size_t m_n = 0;
    char m_bytes[kCapacity];
    size_t m_length = 0;
    bool m_overflow = false;
    bool m_kanji = false;
    // The last word of the reading so far: where it starts and what it is (a digit 0-9 or
    // a place), for the sound change of what follows.
    size_t m_tailStart = 0;
    int m_tail = 0;
    size_t m_quantityStart = 0;  // where the reading of the last number written starts
};
