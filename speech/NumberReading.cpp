#include "speech/NumberReading.h"

#include <cstring>

#include "speech/ReadingConverter.h"

namespace {

struct Piece {
    const char* bytes = nullptr;
    size_t length = 0;
};

template <size_t N>
constexpr Piece P(const char (&s)[N]) {
    return {s, N - 1};
}

// The last word of a reading, beside the digits 0-9: what decides the sound of a counter.
constexpr int kTen = 10;       // ｼﾞｭｳ
constexpr int kHundred = 11;   // ﾋｬｸ ﾋﾞｬｸ ﾋﾟｬｸ
constexpr int kThousand = 12;  // ｾﾝ ｾﾞﾝ
constexpr int kMyriad = 13;    // ﾏﾝ ｵｸ ﾁｮｳ

constexpr char kSmallTsu = '\xAF';  // ｯ

constexpr Piece kDigits[10] = {
    P("\xBE\xDE\xDB"), P("\xB2\xC1"), P("\xC6"),     P("\xBB\xDD"), P("\xD6\xDD"),
    P("\xBA\xDE"),     P("\xDB\xB8"), P("\xC5\xC5"), P("\xCA\xC1"), P("\xB7\xAD\xB3"),
};  // ｾﾞﾛ ｲﾁ ﾆ ｻﾝ ﾖﾝ ｺﾞ ﾛｸ ﾅﾅ ﾊﾁ ｷｭｳ

// How a counter's first sound and the number's last one change between them.
enum class Sound {
    kPlain,  // 枚 台 人 円: no change
    kH,  // 本 匹 杯: ｲｯﾎﾟﾝ ﾛｯﾎﾟﾝ ﾊｯﾎﾟﾝ ｼﾞｭｯﾎﾟﾝ ﾋｬｯﾎﾟﾝ, ｻﾝﾎﾞﾝ ｾﾝﾎﾞﾝ ﾏﾝﾎﾞﾝ
    kF,  // 分 歩 発: as kH, and ｻﾝﾌﾟﾝ ﾖﾝﾌﾟﾝ ｾﾝﾌﾟﾝ
    kK,  // 回 個 件: ｲｯｶｲ ﾛｯｶｲ ﾊｯｶｲ ｼﾞｭｯｶｲ ﾋｬｯｶｲ
    kK3,       // 階 軒: as kK, and ｻﾝｶﾞｲ
    kS,        // 冊 歳 点: ｲｯｻﾂ ﾊｯｻﾂ ｼﾞｭｯｻﾂ
    kS3,       // 足: as kS, and ｻﾝｿﾞｸ ｾﾝｿﾞｸ
    kPercent,  // %: ｼﾞｭｯﾊﾟｰｾﾝﾄ
    kKilo,  // ｷﾛ of km kg: ﾛｯｷﾛ ﾊｯｷﾛ ｼﾞｭｯｷﾛ ﾋｬｯｷﾛ, but ｲﾁｷﾛ
};

// Counters whose reading with some numbers is a word of its own.
enum class Special { kNone, kNative, kPeople, kDays, kAge };

constexpr unsigned kSpan = 1;  // 間 may follow (時間 ｼﾞｶﾝ, 日間 ﾆﾁｶﾝ)
constexpr unsigned kHalf = 2;  // 半 may follow (時半 ｼﾞﾊﾝ)

constexpr Piece kNative[10] = {
    {},
    P("\xCB\xC4\xC2"),
    P("\xCC\xC0\xC2"),
    P("\xD0\xAF\xC2"),
    P("\xD6\xAF\xC2"),
    P("\xB2\xC2\xC2"),
    P("\xD1\xAF\xC2"),
    P("\xC5\xC5\xC2"),
    P("\xD4\xAF\xC2"),
    P("\xBA\xBA\xC9\xC2"),
};  // ﾋﾄﾂ ﾌﾀﾂ ﾐｯﾂ ﾖｯﾂ ｲﾂﾂ ﾑｯﾂ ﾅﾅﾂ ﾔｯﾂ ｺｺﾉﾂ

constexpr Piece kDays[11] = {
    {},
    P("\xC2\xB2\xC0\xC1"),
    P("\xCC\xC2\xB6"),
    P("\xD0\xAF\xB6"),
    P("\xD6\xAF\xB6"),
    P("\xB2\xC2\xB6"),
    P("\xD1\xB2\xB6"),
    P("\xC5\xC9\xB6"),
    P("\xD6\xB3\xB6"),
    P("\xBA\xBA\xC9\xB6"),
    P("\xC4\xB5\xB6"),
};  // ﾂｲﾀﾁ ﾌﾂｶ ﾐｯｶ ﾖｯｶ ｲﾂｶ ﾑｲｶ ﾅﾉｶ ﾖｳｶ ｺｺﾉｶ ﾄｵｶ

constexpr Piece kFour = P("\xD6");          // ﾖ
constexpr Piece kFourShi = P("\xBC");       // ｼ
constexpr Piece kSevenShi = P("\xBC\xC1");  // ｼﾁ
constexpr Piece kNineKu = P("\xB8");        // ｸ

}  // namespace

// A number as written: an integer, maybe with decimals and a unit of 万 after them.
struct NumberReading::Quantity {
    unsigned long long value = 0;
    int decimals[16] = {};
    int decimalCount = 0;
    int bigUnit = 0;           // 4, 8 or 12: 万 億 兆 said after the decimals (1.5万)
    bool kanji = false;        // written in kanji numerals
    bool zeroRun = false;      // kanji digits holding 〇 (二〇二六), a number on its own
    bool endsInDigit = false;  // the last character read is a digit
    size_t end = 0;

    bool Whole() const { return decimalCount == 0 && bigUnit == 0; }
};

// What a number counts or measures, as written after it, and how it is read.
struct NumberReading::Counter {
    Piece text;
    Piece reading;  // after a number whose last sound changes nothing
    Sound sound = Sound::kPlain;
    Special special = Special::kNone;
    unsigned suffixes = 0;
    Piece four = {}, seven = {}, nine = {};  // 4, 7 and 9 before it when they are not ﾖﾝ ﾅﾅ ｷｭｳ
    bool letters = false;                    // a unit of Latin letters, ASCII or full width (km)
};

namespace {

using Counter = NumberReading::Counter;

constexpr Counter kHour{P("\x8E\x9E"), P("\xBC\xDE"), Sound::kPlain, Special::kNone,
                        kSpan | kHalf, kFour,         kSevenShi,     kNineKu};  // 時 ｼﾞ
constexpr Counter kMinute{P("\x95\xAA"), P("\xCC\xDD"), Sound::kF, Special::kNone,
                          kSpan | kHalf};                   // 分 ﾌﾝ
constexpr Counter kPart{P("\x95\xAA"), P("\xCC\xDE\xDD")};  // 分 ﾌﾞﾝ of 3分の1
constexpr Counter kSecond{P("\x95\x62"), P("\xCB\xDE\xAE\xB3"), Sound::kPlain, Special::kNone,
                          kSpan};  // 秒 ﾋﾞｮｳ
constexpr Counter kYear{P("\x94\x4E"),  P("\xC8\xDD"), Sound::kPlain,
                        Special::kNone, kSpan | kHalf, kFour};  // 年 ﾈﾝ
constexpr Counter kMonth{P("\x8C\x8E"), P("\xB6\xDE\xC2"), Sound::kPlain, Special::kNone, 0,
                         kFourShi,      kSevenShi,         kNineKu};  // 月 ｶﾞﾂ
constexpr Counter kDay{P("\x93\xFA"), P("\xC6\xC1"), Sound::kPlain, Special::kDays, kSpan, {},
                       kSevenShi,     kNineKu};  // 日 ﾆﾁ
constexpr Counter kYen{P("\x89\x7E"), P("\xB4\xDD"), Sound::kPlain, Special::kNone, 0,
                       kFour};                         // 円 ｴﾝ
constexpr Counter kDollar{P("$"), P("\xC4\xDE\xD9")};  // ﾄﾞﾙ

// Longer ones first where one begins with another (年生 before 年).
constexpr Counter kCounters[] = {
    {P("\x89\xD3\x8F\x8A"), P("\xB6\xBC\xAE"), Sound::kK},  // 箇所 ｶｼｮ
    {P("\x82\xA9\x8F\x8A"), P("\xB6\xBC\xAE"), Sound::kK},  // か所
    {P("\x83\x96\x8F\x8A"), P("\xB6\xBC\xAE"), Sound::kK},  // ヶ所
    {P("\x83\x4A\x8F\x8A"), P("\xB6\xBC\xAE"), Sound::kK},  // カ所
    {P("\x83\x95\x8F\x8A"), P("\xB6\xBC\xAE"), Sound::kK},  // ヵ所
    {P("\x83\x96\x8C\x8E"), P("\xB6\xB9\xDE\xC2"), Sound::kK, Special::kNone,
     kSpan | kHalf},  // ヶ月 ｶｹﾞﾂ
    {P("\x82\xA9\x8C\x8E"), P("\xB6\xB9\xDE\xC2"), Sound::kK, Special::kNone,
     kSpan | kHalf},  // か月
    {P("\x83\x4A\x8C\x8E"), P("\xB6\xB9\xDE\xC2"), Sound::kK, Special::kNone,
     kSpan | kHalf},  // カ月
    {P("\x83\x95\x8C\x8E"), P("\xB6\xB9\xDE\xC2"), Sound::kK, Special::kNone,
     kSpan | kHalf},  // ヵ月
    {P("\x89\xD3\x8C\x8E"), P("\xB6\xB9\xDE\xC2"), Sound::kK, Special::kNone,
     kSpan | kHalf},                                        // 箇月
    {P("\x83\x96\x8D\x91"), P("\xB6\xBA\xB8"), Sound::kK},  // ヶ国 ｶｺｸ
    {P("\x82\xA9\x8D\x91"), P("\xB6\xBA\xB8"), Sound::kK},  // か国
    {P("\x83\x4A\x8D\x91"), P("\xB6\xBA\xB8"), Sound::kK},  // カ国
    {P("\x83\x95\x8D\x91"), P("\xB6\xBA\xB8"), Sound::kK},  // ヵ国
    {P("\x94\x4E\x90\xB6"), P("\xC8\xDD\xBE\xB2"), Sound::kPlain, Special::kNone, 0,
     kFour},  // 年生 ﾈﾝｾｲ
    {P("\x94\x4E\x93\x78"), P("\xC8\xDD\xC4\xDE"), Sound::kPlain, Special::kNone, 0,
     kFour},  // 年度 ﾈﾝﾄﾞ
    {P("\x94\x4E\x91\xE3"), P("\xC8\xDD\xC0\xDE\xB2"), Sound::kPlain, Special::kNone, 0,
     kFour},                                                    // 年代 ﾈﾝﾀﾞｲ
    {P("\x8E\xED\x97\xDE"), P("\xBC\xAD\xD9\xB2"), Sound::kS},  // 種類 ｼｭﾙｲ
    {P("\x96\x7B"), P("\xCE\xDD"), Sound::kH},                  // 本 ﾎﾝ
    {P("\x95\x43"), P("\xCB\xB7"), Sound::kH},                  // 匹 ﾋｷ
    {P("\x94\x74"), P("\xCA\xB2"), Sound::kH},                  // 杯 ﾊｲ
    kMinute,
    {P("\x95\xE0"), P("\xCE"), Sound::kF},                                      // 歩 ﾎ
    {P("\x94\xAD"), P("\xCA\xC2"), Sound::kF},                                  // 発 ﾊﾂ
    {P("\x94\x91"), P("\xCA\xB8"), Sound::kF},                                  // 泊 ﾊｸ
    {P("\x94\x73"), P("\xCA\xB2"), Sound::kF},                                  // 敗 ﾊｲ
    {P("\x89\xF1"), P("\xB6\xB2"), Sound::kK},                                  // 回 ｶｲ
    {P("\x8C\xC2"), P("\xBA"), Sound::kK},                                      // 個 ｺ
    {P("\x8C\x8F"), P("\xB9\xDD"), Sound::kK},                                  // 件 ｹﾝ
    {P("\x8B\xC8"), P("\xB7\xAE\xB8"), Sound::kK},                              // 曲 ｷｮｸ
    {P("\x8A\xAA"), P("\xB6\xDD"), Sound::kK},                                  // 巻 ｶﾝ
    {P("\x8A\xFA"), P("\xB7"), Sound::kK},                                      // 期 ｷ
    {P("\x89\xDB"), P("\xB6"), Sound::kK},                                      // 課 ｶ
    {P("\x8A\x4B"), P("\xB6\xB2"), Sound::kK3},                                 // 階 ｶｲ
    {P("\x8C\xAC"), P("\xB9\xDD"), Sound::kK3},                                 // 軒 ｹﾝ
    {P("\x8D\xFB"), P("\xBB\xC2"), Sound::kS},                                  // 冊 ｻﾂ
    {P("\x8F\x54"), P("\xBC\xAD\xB3"), Sound::kS, Special::kNone, kSpan},       // 週 ｼｭｳ
    {P("\x8F\xCD"), P("\xBC\xAE\xB3"), Sound::kS},                              // 章 ｼｮｳ
    {P("\x90\xED"), P("\xBE\xDD"), Sound::kS},                                  // 戦 ｾﾝ
    {P("\x8F\x9F"), P("\xBC\xAE\xB3"), Sound::kS},                              // 勝 ｼｮｳ
    {P("\x8E\xD0"), P("\xBC\xAC"), Sound::kS},                                  // 社 ｼｬ
    {P("\x8E\xED"), P("\xBC\xAD"), Sound::kS},                                  // 種 ｼｭ
    {P("\x90\x46"), P("\xBC\xAE\xB8"), Sound::kS},                              // 色 ｼｮｸ
    {P("\x93\x5F"), P("\xC3\xDD"), Sound::kS},                                  // 点 ﾃﾝ
    {P("\x93\xAA"), P("\xC4\xB3"), Sound::kS},                                  // 頭 ﾄｳ
    {P("\x92\xCA"), P("\xC2\xB3"), Sound::kS},                                  // 通 ﾂｳ
    {P("\x92\x85"), P("\xC1\xAC\xB8"), Sound::kS},                              // 着 ﾁｬｸ
    {P("\x91\xAB"), P("\xBF\xB8"), Sound::kS3},                                 // 足 ｿｸ
    {P("\x8D\xCE"), P("\xBB\xB2"), Sound::kS, Special::kAge},                   // 歳 ｻｲ
    {P("\x8D\xCB"), P("\xBB\xB2"), Sound::kS, Special::kAge},                   // 才 ｻｲ
    {P("\x8A\x84"), P("\xDC\xD8")},                                             // 割 ﾜﾘ
    {P("\x96\x87"), P("\xCF\xB2")},                                             // 枚 ﾏｲ
    {P("\x91\xE4"), P("\xC0\xDE\xB2")},                                         // 台 ﾀﾞｲ
    {P("\x90\x6C"), P("\xC6\xDD"), Sound::kPlain, Special::kPeople, 0, kFour},  // 人 ﾆﾝ
    kDay,
    kMonth,
    kYear,
    kHour,
    kSecond,
    kYen,
    {P("\x93\x78"), P("\xC4\xDE")},                                   // 度 ﾄﾞ
    {P("\x94\x7B"), P("\xCA\xDE\xB2")},                               // 倍 ﾊﾞｲ
    {P("\x94\xD4"), P("\xCA\xDE\xDD")},                               // 番 ﾊﾞﾝ
    {P("\x88\xCA"), P("\xB2")},                                       // 位 ｲ
    {P("\x8D\x86"), P("\xBA\xDE\xB3")},                               // 号 ｺﾞｳ
    {P("\x98\x62"), P("\xDC")},                                       // 話 ﾜ
    {P("\x96\xBC"), P("\xD2\xB2")},                                   // 名 ﾒｲ
    {P("\x96\xE2"), P("\xD3\xDD")},                                   // 問 ﾓﾝ
    {P("\x8D\x73"), P("\xB7\xDE\xAE\xB3")},                           // 行 ｷﾞｮｳ
    {P("\x97\xF1"), P("\xDA\xC2")},                                   // 列 ﾚﾂ
    {P("\x95\x94"), P("\xCC\xDE")},                                   // 部 ﾌﾞ
    {P("\x82\xC2"), P("\xC2"), Sound::kPlain, Special::kNative},      // つ ﾂ
    {P("%"), P("\xCA\xDF\xB0\xBE\xDD\xC4"), Sound::kPercent},         // ﾊﾟｰｾﾝﾄ
    {P("\x81\x93"), P("\xCA\xDF\xB0\xBE\xDD\xC4"), Sound::kPercent},  // ％
    {P("\x81\x8E"), P("\xC4\xDE")},                                   // ℃ ﾄﾞ
    {P("\x87\x6F"), P("\xD0\xD8\xD2\xB0\xC4\xD9")},                   // ㎜ ﾐﾘﾒｰﾄﾙ
    {P("\x87\x70"), P("\xBE\xDD\xC1\xD2\xB0\xC4\xD9"), Sound::kS},    // ㎝ ｾﾝﾁﾒｰﾄﾙ
    {P("\x87\x71"), P("\xB7\xDB\xD2\xB0\xC4\xD9"), Sound::kKilo},     // ㎞ ｷﾛﾒｰﾄﾙ
    {P("\x87\x72"), P("\xD0\xD8\xB8\xDE\xD7\xD1")},                   // ㎎ ﾐﾘｸﾞﾗﾑ
    {P("\x87\x73"), P("\xB7\xDB\xB8\xDE\xD7\xD1"), Sound::kKilo},     // ㎏ ｷﾛｸﾞﾗﾑ
    {P("\x87\x74"), P("\xBC\xB0\xBC\xB0")},                           // ㏄ ｼｰｼｰ
    {P("\x87\x75"), P("\xCD\xB2\xCE\xB3\xD2\xB0\xC4\xD9")},  // ㎡ ﾍｲﾎｳﾒｰﾄﾙ
};

// Units of letters: the whole run of letters after the number, as written.
constexpr Counter kLetterUnits[] = {
    {P("km"), P("\xB7\xDB\xD2\xB0\xC4\xD9"), Sound::kKilo},    // ｷﾛﾒｰﾄﾙ
    {P("m"), P("\xD2\xB0\xC4\xD9")},                           // ﾒｰﾄﾙ
    {P("cm"), P("\xBE\xDD\xC1\xD2\xB0\xC4\xD9"), Sound::kS},   // ｾﾝﾁﾒｰﾄﾙ
    {P("mm"), P("\xD0\xD8\xD2\xB0\xC4\xD9")},                  // ﾐﾘﾒｰﾄﾙ
    {P("kg"), P("\xB7\xDB\xB8\xDE\xD7\xD1"), Sound::kKilo},    // ｷﾛｸﾞﾗﾑ
    {P("g"), P("\xB8\xDE\xD7\xD1")},                           // ｸﾞﾗﾑ
    {P("mg"), P("\xD0\xD8\xB8\xDE\xD7\xD1")},                  // ﾐﾘｸﾞﾗﾑ
    {P("KB"), P("\xB7\xDB\xCA\xDE\xB2\xC4"), Sound::kKilo},    // ｷﾛﾊﾞｲﾄ
    {P("kB"), P("\xB7\xDB\xCA\xDE\xB2\xC4"), Sound::kKilo},    // ｷﾛﾊﾞｲﾄ
    {P("MB"), P("\xD2\xB6\xDE\xCA\xDE\xB2\xC4")},              // ﾒｶﾞﾊﾞｲﾄ
    {P("GB"), P("\xB7\xDE\xB6\xDE\xCA\xDE\xB2\xC4")},          // ｷﾞｶﾞﾊﾞｲﾄ
    {P("TB"), P("\xC3\xD7\xCA\xDE\xB2\xC4")},                  // ﾃﾗﾊﾞｲﾄ
    {P("Hz"), P("\xCD\xD9\xC2")},                              // ﾍﾙﾂ
    {P("kHz"), P("\xB7\xDB\xCD\xD9\xC2"), Sound::kKilo},       // ｷﾛﾍﾙﾂ
    {P("MHz"), P("\xD2\xB6\xDE\xCD\xD9\xC2")},                 // ﾒｶﾞﾍﾙﾂ
    {P("GHz"), P("\xB7\xDE\xB6\xDE\xCD\xD9\xC2")},             // ｷﾞｶﾞﾍﾙﾂ
    {P("ml"), P("\xD0\xD8\xD8\xAF\xC4\xD9")},                  // ﾐﾘﾘｯﾄﾙ
    {P("mL"), P("\xD0\xD8\xD8\xAF\xC4\xD9")},                  // ﾐﾘﾘｯﾄﾙ
    {P("ms"), P("\xD0\xD8\xCB\xDE\xAE\xB3")},                  // ﾐﾘﾋﾞｮｳ
    {P("kcal"), P("\xB7\xDB\xB6\xDB\xD8\xB0"), Sound::kKilo},  // ｷﾛｶﾛﾘｰ
};

constexpr Piece kSpanText = P("\x8A\xD4");       // 間
constexpr Piece kHalfText = P("\x94\xBC");       // 半
constexpr Piece kOrdinalText = P("\x96\xDA");    // 目
constexpr Piece kMonthText = P("\x8C\x8E");      // 月
constexpr Piece kDai = P("\x91\xE6");            // 第
constexpr Piece kGozen = P("\x8C\xDF\x91\x4F");  // 午前
constexpr Piece kGogo = P("\x8C\xDF\x8C\xE3");   // 午後

bool Matches(const unsigned char* t, size_t n, size_t p, Piece s) {
    return p <= n && s.length <= n - p && std::memcmp(t + p, s.bytes, s.length) == 0;
}

bool Same(Piece a, Piece b) {
    return a.length == b.length && std::memcmp(a.bytes, b.bytes, a.length) == 0;
}

unsigned Code(const unsigned char* t, size_t n, size_t p) {
    return p + 1 < n ? unsigned(t[p]) << 8 | t[p + 1] : 0;
}

// The value 0-9 of an ASCII or full-width digit at p, or -1; *width is its length.
int DigitAt(const unsigned char* t, size_t n, size_t p, size_t* width) {
    if (p >= n) return -1;
    *width = 1;
    if (t[p] >= '0' && t[p] <= '9') return t[p] - '0';
    *width = 2;
    const unsigned code = Code(t, n, p);
    return code >= 0x824F && code <= 0x8258 ? int(code - 0x824F) : -1;
}

// A kanji numeral at p: a digit 0-9 (〇一二...九), 10, 100, 1000 (十百千) or 10^4, 10^8,
// 10^12 (万億兆); -1 for anything else.
long long KanjiNumeralAt(const unsigned char* t, size_t n, size_t p) {
    static const unsigned kCodes[16] = {0x815A, 0x88EA, 0x93F1, 0x8E4F, 0x8E6C, 0x8CDC,
                                        0x985A, 0x8EB5, 0x94AA, 0x8BE3, 0x8F5C, 0x9553,
                                        0x90E7, 0x969C, 0x89AD, 0x929B};
    static const long long kValues[16] = {0, 1, 2,  3,   4,    5,     6,         7,
                                          8, 9, 10, 100, 1000, 10000, 100000000, 1000000000000};
    const unsigned code = Code(t, n, p);
    for (int i = 0; i < 16; ++i)
        if (kCodes[i] == code) return kValues[i];
    return -1;
}

// The power of ten of 万, 億 or 兆 at p, 0 for anything else.
int BigUnitAt(const unsigned char* t, size_t n, size_t p) {
    switch (KanjiNumeralAt(t, n, p)) {
        case 10000:
            return 4;
        case 100000000:
            return 8;
        case 1000000000000:
            return 12;
        default:
            return 0;
    }
}

unsigned long long Power10(int e) {
    unsigned long long v = 1;
    while (e-- > 0) v *= 10;
    return v;
}

// A kanji (or 々) at p: a number right after one belongs to a word (統一).
bool IsKanji(const unsigned char* t, size_t n, size_t p) {
    const unsigned code = Code(t, n, p);
    return (code >= 0x889F && code <= 0x9FFC) || (code >= 0xE040 && code <= 0xEAA4) ||
           (code >= 0xED40 && code <= 0xEEFC) || (code >= 0xFA40 && code <= 0xFC4B) ||
           code == 0x8158 || code == 0x815A;
}

// Whether the character at p is a letter, a digit or "_" (ASCII or full width): a number
// next to one is part of a code.
bool IsCodeCharacter(const unsigned char* t, size_t n, size_t p) {
    if (p >= n) return false;
    const unsigned char b = t[p];
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_')
        return true;
    return b == 0x82 && p + 1 < n && t[p + 1] >= 0x4F && t[p + 1] <= 0x9A;
}

// "." "-" or their full-width forms at p; *width is the length.
bool IsDotOrDash(const unsigned char* t, size_t n, size_t p, char which, size_t* width) {
    if (p >= n) return false;
    *width = 1;
    if (t[p] == which) return true;
    *width = 2;
    return p + 1 < n && t[p] == 0x81 && t[p + 1] == (which == '.' ? 0x44 : 0x7C);
}

// ":" or "：" at p; *width is the length.
bool IsColon(const unsigned char* t, size_t n, size_t p, size_t* width) {
    *width = 1;
    if (p < n && t[p] == ':') return true;
    *width = 2;
    return Code(t, n, p) == 0x8146;
}

// "/" or "／" at p; *width is the length.
bool IsSlash(const unsigned char* t, size_t n, size_t p, size_t* width) {
    *width = 1;
    if (p < n && t[p] == '/') return true;
    *width = 2;
    return Code(t, n, p) == 0x815E;
}

// "～" (〜) or "~" between two numbers: a range.
bool IsRangeMark(const unsigned char* t, size_t n, size_t p, size_t* width) {
    *width = 1;
    if (p < n && t[p] == '~') return true;
    *width = 2;
    return Code(t, n, p) == 0x8160;
}

// Whether digits at p may start a number, after the character at before (p when none):
// not inside a code (A1, .5 of 1.5, the 1234 of 090-1234).
bool MayStartDigits(const unsigned char* t, size_t n, size_t p, size_t before) {
    if (before >= p) return true;
    size_t w = 0;
    if (IsCodeCharacter(t, n, before)) return false;
    if (IsDotOrDash(t, n, before, '.', &w) && before + w == p) return false;
    if (IsDotOrDash(t, n, before, '-', &w) && before + w == p) {
        if (before >= 1 && t[before - 1] >= '0' && t[before - 1] <= '9') return false;
        if (before >= 2 && t[before - 2] == 0x82 && t[before - 1] >= 0x4F && t[before - 1] <= 0x58)
            return false;
    }
    return true;
}

// Exactly `count` digits at *p (no more after them): their value, or -1.
int FixedDigits(const unsigned char* t, size_t n, size_t* p, int count) {
    int value = 0;
    size_t w = 0;
    for (int k = 0; k < count; ++k) {
        const int d = DigitAt(t, n, *p, &w);
        if (d < 0) return -1;
        value = value * 10 + d;
        *p += w;
    }
    return DigitAt(t, n, *p, &w) >= 0 ? -1 : value;
}

// One or two digits at *p: their value, or -1.
int ShortNumber(const unsigned char* t, size_t n, size_t* p) {
    size_t w = 0, q = *p;
    int value = 0, count = 0;
    for (int d; count < 3 && (d = DigitAt(t, n, q, &w)) >= 0; q += w, ++count)
        value = value * 10 + d;
    if (count == 0 || count > 2) return -1;
    *p = q;
    return value;
}

// An ASCII or full-width number at p read by place values: digits with "," before every
// three or one decimal point, and 万 億 兆 between groups of four (3万5000). False for a
// code, a version or a telephone number, and for more than 16 places.
bool ParseDigits(const unsigned char* t, size_t n, size_t p, size_t before,
                 NumberReading::Quantity* out) {
    if (!MayStartDigits(t, n, p, before)) return false;
    int digits[16];
    int count = 0;
    size_t w = 0, q = p;
    for (int d; (d = DigitAt(t, n, q, &w)) >= 0; q += w) {
        if (count == 16) return false;
        digits[count++] = d;
    }
    if (count == 0) return false;
    if (count > 1 && digits[0] == 0) return false;  // 090: digits of a code
    // Groups of three after commas.
    if (count <= 3) {
        for (;;) {
            size_t comma = 1;
            const bool isComma =
                q < n &&
                (t[q] == ',' || (t[q] == 0x81 && q + 1 < n && t[q + 1] == 0x43 && (comma = 2)));
            if (!isComma) break;
            size_t r = q + comma;
            int group[3];
            int k = 0;
            for (int d; k < 3 && (d = DigitAt(t, n, r, &w)) >= 0; r += w) group[k++] = d;
            if (k < 3 || DigitAt(t, n, r, &w) >= 0) break;
            if (count + 3 > 16) return false;  // more places than a number is read by
            std::memcpy(digits + count, group, sizeof group);
            count += 3;
            q = r;
        }
    }
    // A decimal part.
    size_t dot = 0;
    if (IsDotOrDash(t, n, q, '.', &dot) && DigitAt(t, n, q + dot, &w) >= 0) {
        size_t r = q + dot;
        for (int d; (d = DigitAt(t, n, r, &w)) >= 0; r += w) {
            if (out->decimalCount == 16) return false;
            out->decimals[out->decimalCount++] = d;
        }
        q = r;
        if (IsDotOrDash(t, n, q, '.', &dot) && DigitAt(t, n, q + dot, &w) >= 0)
            return false;  // 1.2.3
    }
    if (IsDotOrDash(t, n, q, '-', &dot) && DigitAt(t, n, q + dot, &w) >= 0)
        return false;  // 090-1234
    unsigned long long value = 0;
    for (int i = 0; i < count; ++i) value = value * 10 + static_cast<unsigned>(digits[i]);
    out->end = q;
    out->endsInDigit = true;
    if (out->decimalCount > 0) {
        if (const int unit = BigUnitAt(t, n, q)) {
            out->bigUnit = unit;
            out->end = q + 2;
            out->endsInDigit = false;
        }
    } else if (value > 0 && value <= 9999 && BigUnitAt(t, n, q) != 0) {
        // 1億2000万, 3万5000: groups of at most four digits, each before a smaller unit.
        unsigned long long total = 0, segment = value;
        int upper = 16;
        size_t at = q;
        for (;;) {
            const int unit = BigUnitAt(t, n, at);
            if (unit == 0 || unit >= upper || segment == 0 || segment > 9999) break;
            total += segment * Power10(unit);
            upper = unit;
            at += 2;
            out->end = at;
            out->endsInDigit = false;
            unsigned long long next = 0;
            int k = 0;
            size_t r = at;
            for (int d; k < 5 && (d = DigitAt(t, n, r, &w)) >= 0; r += w, ++k) next = next * 10 + d;
            if (k == 0 || k > 4) break;
            if (BigUnitAt(t, n, r) == 0) {  // the last group, below every unit
                total += next;
                out->end = r;
                out->endsInDigit = true;
                break;
            }
            segment = next;
            at = r;
        }
        value = total;
    }
    out->value = value;
    return true;
}

// A run of kanji numerals at p: place values (二十, 三百五十, 一万二千) or digits holding
// 〇 (二〇二六). False for digits side by side without 〇 (二三日: two or three days).
bool ParseKanji(const unsigned char* t, size_t n, size_t p, NumberReading::Quantity* out) {
    long long values[32];
    int count = 0;
    bool zero = false, places = false;
    size_t at = p;
    for (long long v; (v = KanjiNumeralAt(t, n, at)) >= 0; at += 2) {
        if (count == 32) return false;
        values[count++] = v;
        zero |= v == 0;
        places |= v >= 10;
    }
    if (count == 0) return false;
    unsigned long long value = 0;
    if (!places) {
        if (count > 1 && (!zero || values[0] == 0 || count > 16)) return false;
        for (int i = 0; i < count; ++i)
            value = value * 10 + static_cast<unsigned long long>(values[i]);
        out->zeroRun = count > 1;
    } else {
        if (zero) return false;
        unsigned long long section = 0;
        long long digit = -1, smallLimit = 10000, bigLimit = 10000000000000000;
        for (int i = 0; i < count; ++i) {
            const long long v = values[i];
            if (v <= 9) {
                if (digit >= 0) return false;
                digit = v;
            } else if (v < 10000) {
                if (v >= smallLimit) return false;
                section += static_cast<unsigned long long>((digit < 0 ? 1 : digit) * v);
                smallLimit = v;
                digit = -1;
            } else {
                if (v >= bigLimit) return false;
                if (digit >= 0) section += static_cast<unsigned long long>(digit);
                if (section == 0) return false;  // 万 alone, as in 万一
                value += section * static_cast<unsigned long long>(v);
                bigLimit = v;
                section = 0;
                digit = -1;
                smallLimit = 10000;
            }
        }
        if (digit >= 0) section += static_cast<unsigned long long>(digit);
        value += section;
    }
    out->value = value;
    out->kanji = true;
    out->end = at;
    return true;
}

// The counter or unit written at p after the number q, or null; *end is where it ends.
const Counter* CounterAt(const unsigned char* t, size_t n, size_t p,
                         const NumberReading::Quantity& q, size_t* end) {
    // A run of Latin letters is a unit only as a whole (5km, not the "m" of 5min).
    char letters[8];
    size_t count = 0, r = p;
    for (; r < n; ++count) {
        char c = 0;
        if ((t[r] >= 'A' && t[r] <= 'Z') || (t[r] >= 'a' && t[r] <= 'z')) {
            c = static_cast<char>(t[r]);
            r += 1;
        } else if (const unsigned code = Code(t, n, r); code >= 0x8260 && code <= 0x8279) {
            c = static_cast<char>('A' + (code - 0x8260));
            r += 2;
        } else if (code >= 0x8281 && code <= 0x829A) {
            c = static_cast<char>('a' + (code - 0x8281));
            r += 2;
        } else {
            break;
        }
        if (count == sizeof letters) return nullptr;
        letters[count] = c;
    }
    if (count > 0) {
        if (IsCodeCharacter(t, n, r)) return nullptr;  // 5GB2
        for (const Counter& unit : kLetterUnits)
            if (unit.text.length == count && std::memcmp(unit.text.bytes, letters, count) == 0) {
                *end = r;
                return &unit;
            }
        return nullptr;
    }
    if (p >= n) return nullptr;
    for (const Counter& c : kCounters) {
        if (static_cast<unsigned char>(c.text.bytes[0]) != t[p] || !Matches(t, n, p, c.text))
            continue;
        // The native series runs from 1 to 9 (ﾋﾄﾂ to ｺｺﾉﾂ).
        if (c.special == Special::kNative && (!q.Whole() || q.value < 1 || q.value > 9))
            return nullptr;
        *end = p + c.text.length;
        return &c;
    }
    return nullptr;
}

}  // namespace

void NumberReading::Add(const char* bytes, size_t length) {
    if (length > kCapacity - m_length) {
        m_overflow = true;
        return;
    }
    std::memcpy(m_bytes + m_length, bytes, length);
    m_length += length;
}

void NumberReading::Element(const char* bytes, size_t length, int tail) {
    m_tailStart = m_length;
    m_tail = tail;
    Add(bytes, length);
}

void NumberReading::Integer(unsigned long long value) {
    static constexpr Piece kUnits[4] = {P(""), P("\xCF\xDD"), P("\xB5\xB8"), P("\xC1\xAE\xB3")};
    if (value == 0) return Element(kDigits[0].bytes, kDigits[0].length, 0);
    int digits[16];  // the 16 places, most significant first
    for (int i = 15; i >= 0; --i) {
        digits[i] = static_cast<int>(value % 10);
        value /= 10;
    }
    for (int group = 3; group >= 0; --group) {
        const int* d = digits + 12 - 4 * group;  // thousands, hundreds, tens, ones
        if (d[0] + d[1] + d[2] + d[3] == 0) continue;
        Group(d, group == 3);
        if (group > 0) Element(kUnits[group].bytes, kUnits[group].length, kMyriad);
    }
}

// One group of four places. A digit before a place of unit: 1 alone is the unit itself,
// some digits change their sound (ｻﾝﾋﾞｬｸ, ﾊｯｾﾝ). Before ﾁｮｳ a last ｲﾁ, ﾊﾁ or ｼﾞｭｳ is
// doubled (ｲｯﾁｮｳ).
void NumberReading::Group(const int d[4], bool beforeCho) {
    static constexpr Piece kThousands[10] = {{}, {}, {}, P("\xBB\xDD\xBE\xDE\xDD"), {},
                                             {}, {}, {}, P("\xCA\xAF\xBE\xDD"),     {}};
    static constexpr Piece kHundreds[10] = {{},
                                            {},
                                            {},
                                            P("\xBB\xDD\xCB\xDE\xAC\xB8"),
                                            {},
                                            {},
                                            P("\xDB\xAF\xCB\xDF\xAC\xB8"),
                                            {},
                                            P("\xCA\xAF\xCB\xDF\xAC\xB8"),
                                            {}};  // ｻﾝﾋﾞｬｸ ﾛｯﾋﾟｬｸ ﾊｯﾋﾟｬｸ
    auto place = [this](int digit, Piece unit, const Piece(&changed)[10], int tail) {
        if (digit == 0) return;
        if (changed[digit].length > 0)
            return Element(changed[digit].bytes, changed[digit].length, tail);
        if (digit != 1) Element(kDigits[digit].bytes, kDigits[digit].length, digit);
        Element(unit.bytes, unit.length, tail);
    };
    place(d[0], P("\xBE\xDD"), kThousands, kThousand);    // ｾﾝ; ｻﾝｾﾞﾝ ﾊｯｾﾝ
    place(d[1], P("\xCB\xAC\xB8"), kHundreds, kHundred);  // ﾋｬｸ
    if (d[2] != 0) {
        if (d[2] != 1) Element(kDigits[d[2]].bytes, kDigits[d[2]].length, d[2]);
        if (beforeCho && d[3] == 0) return Element("\xBC\xDE\xAD\xAF", 4, kTen);  // ｼﾞｭｯ
        Element("\xBC\xDE\xAD\xB3", 4, kTen);                                     // ｼﾞｭｳ
    }
    if (beforeCho && (d[3] == 1 || d[3] == 8))
        return Element(d[3] == 1 ? "\xB2\xAF" : "\xCA\xAF", 2, d[3]);  // ｲｯ ﾊｯ
    if (d[3] != 0) Element(kDigits[d[3]].bytes, kDigits[d[3]].length, d[3]);
}

void NumberReading::WriteQuantity(const Quantity& q) {
    m_quantityStart = m_length;
    if (q.value == 0 && q.decimalCount > 0)
        Element("\xDA\xB2", 2, 0);  // ﾚｲ
    else
        Integer(q.value);
    if (q.decimalCount > 0) {
        Add("\xC3\xDD", 2);  // ﾃﾝ
        for (int i = 0; i < q.decimalCount; ++i)
            Element(kDigits[q.decimals[i]].bytes, kDigits[q.decimals[i]].length, q.decimals[i]);
    }
    static constexpr Piece kBigUnits[13] = {
        {}, {}, {}, {}, P("\xCF\xDD"), {}, {}, {}, P("\xB5\xB8"), {}, {}, {}, P("\xC1\xAE\xB3")};
    if (q.bigUnit > 0) Element(kBigUnits[q.bigUnit].bytes, kBigUnits[q.bigUnit].length, kMyriad);
}

// The counter after the quantity just written: a word of its own for some numbers (ﾋﾄﾘ,
// ﾂｲﾀﾁ, ﾊﾀﾁ), else the number's last sound and the counter's first changed as they are
// said together.
void NumberReading::WriteCounter(const Counter& c, const Quantity& q, bool dayContext) {
    const unsigned long long v = q.value;
    Piece word;
    if (q.Whole()) {
        switch (c.special) {
            case Special::kNative:
                if (v >= 1 && v <= 9) word = kNative[v];
                break;
            case Special::kPeople:
                if (v == 1) word = P("\xCB\xC4\xD8");  // ﾋﾄﾘ
                if (v == 2) word = P("\xCC\xC0\xD8");  // ﾌﾀﾘ
                break;
            case Special::kAge:
                if (v == 20) word = P("\xCA\xC0\xC1");  // ﾊﾀﾁ
                break;
            case Special::kDays:
                if ((v == 1 && dayContext) || (v >= 2 && v <= 10)) word = kDays[v];
                if (v == 20) word = P("\xCA\xC2\xB6");  // ﾊﾂｶ
                if (word.length == 0 && m_tail == 4) {  // 14日 ｼﾞｭｳﾖｯｶ
                    m_length = m_tailStart;
                    return Add("\xD6\xAF\xB6", 3);
                }
                break;
            case Special::kNone:
                break;
        }
    }
    if (word.length > 0) {
        m_length = m_quantityStart;
        return Add(word.bytes, word.length);
    }
    const int k = m_tail;
    const bool doubles = k == 1 || k == 6 || k == 8 || k == kTen || k == kHundred;
    bool geminate = false;
    char mark = 0;  // ﾞ or ﾟ after the counter's first kana
    switch (c.sound) {
        case Sound::kPlain:
            break;
        case Sound::kH:
            if (doubles) geminate = true, mark = '\xDF';
            if (k == 3 || k == kThousand || k == kMyriad) mark = '\xDE';
            break;
        case Sound::kF:
            if (doubles) geminate = true, mark = '\xDF';
            if (k == 3 || k == 4 || k == kThousand || k == kMyriad) mark = '\xDF';
            break;
        case Sound::kK3:
            if (k == 3) mark = '\xDE';
            [[fallthrough]];
        case Sound::kK:
            geminate = doubles;
            break;
        case Sound::kS3:
            if (k == 3 || k == kThousand) mark = '\xDE';
            [[fallthrough]];
        case Sound::kS:
            geminate = k == 1 || k == 8 || k == kTen;
            break;
        case Sound::kPercent:
            geminate = k == kTen;
            break;
        case Sound::kKilo:
            geminate = doubles && k != 1;
            break;
    }
    const Piece replaced = k == 4 ? c.four : k == 7 ? c.seven : k == 9 ? c.nine : Piece{};
    if (geminate && m_length > m_tailStart) {
        m_bytes[m_length - 1] = kSmallTsu;  // ｲﾁ ﾛｸ ﾊﾁ ｼﾞｭｳ ﾋｬｸ: ｲｯ ﾛｯ ﾊｯ ｼﾞｭｯ ﾋｬｯ
    } else if (replaced.length > 0) {
        m_length = m_tailStart;
        Add(replaced.bytes, replaced.length);
    }
    Add(c.reading.bytes, 1);
    if (mark != 0) Add(&mark, 1);
    Add(c.reading.bytes + 1, c.reading.length - 1);
}

// A number with what it counts: [number][counter or unit][間][半][目]. mode says what
// came before: nothing, 第 (a kanji numeral is a number without a counter: 第一), or 午前
// and 午後 (only an hour may follow).
size_t NumberReading::ReadCounted(size_t p, size_t before, int mode) {
    const size_t start = m_length;
    Quantity q;
    if (KanjiNumeralAt(m_t, m_n, p) >= 0) {
        // Right after another kanji it belongs to a word (統一), unless a date, a time or a
        // count goes on there (四月一日, 一人一人).
        if (mode != kAfterDai && before < p && IsKanji(m_t, m_n, before)) {
            static constexpr Piece kGoesOn[] = {P("\x94\x4E"), P("\x8C\x8E"), P("\x93\xFA"),
                                                P("\x8E\x9E"), P("\x95\xAA"), P("\x90\x6C")};
            bool goesOn = false;
            for (Piece s : kGoesOn) goesOn |= Matches(m_t, m_n, before, s) && before + 2 == p;
            if (!goesOn) return 0;
        }
        if (!ParseKanji(m_t, m_n, p, &q)) return 0;
    } else if (!ParseDigits(m_t, m_n, p, before, &q)) {
        return 0;
    }
    size_t end = q.end;
    const Counter* counter = CounterAt(m_t, m_n, end, q, &end);
    // 十分 before に な だ で じゃ is enough (ｼﾞｭｳﾌﾞﾝ), not ten minutes.
    if (counter != nullptr && q.kanji && q.end == p + 2 && q.value == 10 &&
        Same(counter->text, kMinute.text) && end + 1 < m_n && m_t[end] == 0x82 &&
        (m_t[end + 1] == 0xC9 || m_t[end + 1] == 0xC8 || m_t[end + 1] == 0xBE ||
         m_t[end + 1] == 0xC5 || m_t[end + 1] == 0xB6))
        counter = nullptr, end = q.end;
    // 3分の1 is a part (ｻﾝﾌﾞﾝﾉｲﾁ), not minutes.
    size_t w = 0;
    if (counter != nullptr && Same(counter->text, kMinute.text) &&
        Matches(m_t, m_n, end, P("\x82\xCC")) &&
        (DigitAt(m_t, m_n, end + 2, &w) >= 0 || KanjiNumeralAt(m_t, m_n, end + 2) >= 0))
        counter = &kPart;
    if (mode == kAfterNoon && (counter == nullptr || !Same(counter->text, kHour.text))) return 0;
    if (counter == nullptr) {
        if (q.kanji && mode != kAfterDai && !q.zeroRun) return 0;
        if (q.endsInDigit && IsCodeCharacter(m_t, m_n, end)) return 0;  // 0x1F, 3a
    }
    WriteQuantity(q);
    if (counter != nullptr) {
        Piece suffixes[3];
        int count = 0;
        const size_t counted = end;
        if ((counter->suffixes & kSpan) && Matches(m_t, m_n, end, kSpanText))
            suffixes[count++] = P("\xB6\xDD"), end += 2;  // ｶﾝ
        if ((counter->suffixes & kHalf) && Matches(m_t, m_n, end, kHalfText))
            suffixes[count++] = P("\xCA\xDD"), end += 2;  // ﾊﾝ
        if (!counter->letters && Matches(m_t, m_n, end, kOrdinalText))
            suffixes[count++] = P("\xD2"), end += 2;  // ﾒ
        // A day after a month is a date (4月1日 ﾂｲﾀﾁ); a count of days is not (1日間).
        const bool dayContext = end == counted && before < p &&
                                Matches(m_t, m_n, before, kMonthText) && before + 2 == p;
        WriteCounter(*counter, q, dayContext);
        for (int i = 0; i < count; ++i) Add(suffixes[i].bytes, suffixes[i].length);
    }
    if (m_overflow) m_length = start;
    return m_overflow ? 0 : end;
}

// A time of day: 10:30, 9:05:30 (hours to 24, minutes and seconds of two digits).
size_t NumberReading::ReadTime(size_t p, size_t before) {
    size_t w = 0;
    if (!MayStartDigits(m_t, m_n, p, before)) return 0;
    if (before < p && IsColon(m_t, m_n, before, &w) && before + w == p) return 0;
    size_t q = p;
    const int hour = ShortNumber(m_t, m_n, &q);
    if (hour < 0 || hour > 24 || !IsColon(m_t, m_n, q, &w)) return 0;
    q += w;
    const int minute = FixedDigits(m_t, m_n, &q, 2);
    if (minute < 0 || minute > 59) return 0;
    int second = 0;
    size_t digit = 0;
    if (IsColon(m_t, m_n, q, &w) && DigitAt(m_t, m_n, q + w, &digit) >= 0) {
        q += w;
        second = FixedDigits(m_t, m_n, &q, 2);
        if (second < 0 || second > 59) return 0;
    }
    if (IsCodeCharacter(m_t, m_n, q) ||
        (IsColon(m_t, m_n, q, &w) && DigitAt(m_t, m_n, q + w, &w) >= 0) ||
        (IsDotOrDash(m_t, m_n, q, '.', &w) && DigitAt(m_t, m_n, q + w, &w) >= 0))
        return 0;
    const Counter* parts[3] = {&kHour, &kMinute, &kSecond};
    const int values[3] = {hour, minute, second};
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && values[i] == 0) continue;  // 10:00 ｼﾞｭｳｼﾞ
        Quantity value;
        value.value = static_cast<unsigned>(values[i]);
        WriteQuantity(value);
        WriteCounter(*parts[i], value, false);
    }
    return q;
}

// A date: 2026/4/1 (a year of four digits, a month and a day that exist).
size_t NumberReading::ReadDate(size_t p, size_t before) {
    size_t w = 0, sep = 0;
    if (!MayStartDigits(m_t, m_n, p, before)) return 0;
    if (before < p && IsSlash(m_t, m_n, before, &w) && before + w == p) return 0;
    size_t q = p;
    const int year = FixedDigits(m_t, m_n, &q, 4);
    if (year < 1000 || !IsSlash(m_t, m_n, q, &sep)) return 0;
    q += sep;
    const int month = ShortNumber(m_t, m_n, &q);
    if (month < 1 || month > 12 || !IsSlash(m_t, m_n, q, &w) || w != sep) return 0;
    q += w;
    const int day = ShortNumber(m_t, m_n, &q);
    if (day < 1 || day > 31) return 0;
    if (IsCodeCharacter(m_t, m_n, q) ||
        (IsSlash(m_t, m_n, q, &w) && DigitAt(m_t, m_n, q + w, &w) >= 0))
        return 0;
    const Counter* parts[3] = {&kYear, &kMonth, &kDay};
    const int values[3] = {year, month, day};
    for (int i = 0; i < 3; ++i) {
        Quantity value;
        value.value = static_cast<unsigned>(values[i]);
        WriteQuantity(value);
        WriteCounter(*parts[i], value, true);
    }
    return q;
}

// Money with its sign before it: ￥100 or \100 (the yen sign of code page 932), $5.
size_t NumberReading::ReadMoney(size_t p) {
    if (p >= m_n) return 0;
    size_t w = 1;
    const Counter* currency = nullptr;
    if (m_t[p] == '\\') currency = &kYen;
    if (m_t[p] == '$') currency = &kDollar;
    const unsigned code = Code(m_t, m_n, p);
    if (code == 0x818F) currency = &kYen, w = 2;     // ￥
    if (code == 0x8190) currency = &kDollar, w = 2;  // ＄
    if (currency == nullptr) return 0;
    Quantity q;
    if (!ParseDigits(m_t, m_n, p + w, p, &q)) return 0;
    // Not a path or a code: C:\2026\, $1F.
    if (q.endsInDigit && (IsCodeCharacter(m_t, m_n, q.end) ||
                          (q.end < m_n && (m_t[q.end] == '\\' || m_t[q.end] == '/'))))
        return 0;
    WriteQuantity(q);
    WriteCounter(*currency, q, false);
    return q.end;
}

// One number with what goes with it, before and after.
size_t NumberReading::ReadItem(size_t p, size_t before) {
    if (p >= m_n) return 0;
    const size_t start = m_length;
    size_t end = 0;
    if (Matches(m_t, m_n, p, kGozen) || Matches(m_t, m_n, p, kGogo)) {
        if (Matches(m_t, m_n, p, kGozen))
            Add("\xBA\xDE\xBE\xDE\xDD", 5);  // ｺﾞｾﾞﾝ
        else
            Add("\xBA\xDE\xBA\xDE", 4);  // ｺﾞｺﾞ
        end = ReadTime(p + 4, p);
        if (end == 0) end = ReadCounted(p + 4, p, kAfterNoon);
    } else if (Matches(m_t, m_n, p, kDai)) {
        Add("\xC0\xDE\xB2", 3);  // ﾀﾞｲ
        end = ReadCounted(p + 2, p, kAfterDai);
    } else {
        end = ReadMoney(p);
        if (end == 0) end = ReadDate(p, before);
        if (end == 0) end = ReadTime(p, before);
        if (end == 0) end = ReadCounted(p, before, kAlone);
    }
    if (end == 0 || m_overflow) {
        m_length = start;
        return 0;
    }
    return end;
}

// A number, or two with ～ between them (0～100 ｾﾞﾛｶﾗﾋｬｸ).
size_t NumberReading::ReadRange(size_t p, size_t before) {
    const size_t end = ReadItem(p, before);
    if (end == 0) return 0;
    size_t w = 0;
    if (IsRangeMark(m_t, m_n, end, &w)) {
        const size_t mark = m_length;
        Add("\xB6\xD7", 2);  // ｶﾗ
        const size_t second = ReadItem(end + w, end);
        if (second > 0 && !m_overflow) return second;
        m_length = mark;
        m_overflow = false;
    }
    return end;
}

size_t NumberReading::Read(const unsigned char* text, size_t n, size_t p, size_t stepStart) {
    m_t = text;
    m_n = n;
    m_length = 0;
    m_overflow = false;
    m_kanji = false;
    if (p >= n) return 0;
    // Only a digit, a kanji numeral or a sign that comes before a number starts one.
    const unsigned char b = text[p];
    size_t w = 0;
    const bool digit = DigitAt(text, n, p, &w) >= 0;
    if (!digit && b != '\\' && b != '$' && Code(text, n, p) != 0x818F &&
        Code(text, n, p) != 0x8190 && KanjiNumeralAt(text, n, p) < 0 &&
        !Matches(text, n, p, kDai) && !Matches(text, n, p, kGozen) && !Matches(text, n, p, kGogo))
        return 0;
    // The character before p.
    size_t before = p;
    for (size_t q = stepStart; q < p;) {
        before = q;
        const size_t length = CharacterLength(text, n, q);
        q += length > 0 ? length : 1;
    }
    m_kanji = KanjiNumeralAt(text, n, p) >= 0 ||
              (Matches(text, n, p, kDai) && KanjiNumeralAt(text, n, p + 2) >= 0);
    const size_t end = ReadRange(p, before);
    if (end == 0 || m_overflow || m_length == 0) {
        m_length = 0;
        m_kanji = false;
        return 0;
    }
    return end - p;
}
