#include "reading/PhonemeKana.h"

#include <array>
#include <string_view>

#include "reading/MorphAnalyzer.h"

namespace {

// The five vowel columns of the syllabary.
enum Column { kA, kI, kU, kE, kO };

struct VowelSound {
    std::string_view phone;
    Column column;
    std::string_view tail;  // what follows the mora: a second vowel or the long mark
    bool longWhenStressed;  // iy and uw: long when stressed or at the end of the word
    bool shortVowel;        // a stop after it doubles
};

constexpr std::array<VowelSound, 17> kVowels{{
    {"aa", kA, "", false, true},
    {"ae", kA, "", false, true},
    {"ah", kA, "", false, true},
    {"ax", kA, "", false, true},
    {"ao", kO, "ー", false, false},
    {"aw", kA, "ウ", false, false},
    {"ay", kA, "イ", false, false},
    {"eh", kE, "", false, true},
    {"er", kA, "ー", false, false},
    {"axr", kA, "ー", false, false},
    {"ey", kE, "イ", false, false},
    {"ih", kI, "", false, true},
    {"iy", kI, "ー", true, false},
    {"ow", kO, "ー", false, false},
    {"oy", kO, "イ", false, false},
    {"uh", kU, "", false, true},
    {"uw", kU, "ー", true, false},
}};

struct ConsonantSound {
    std::string_view phone;
    std::array<std::string_view, 5> before;  // the mora with each vowel column
    std::string_view alone;                  // with no vowel after it
    bool doubles;                            // a short vowel before it, alone: ｯ first
};

constexpr std::array<ConsonantSound, 24> kConsonants{{
    {"b", {"バ", "ビ", "ブ", "ベ", "ボ"}, "ブ", false},
    {"ch", {"チャ", "チ", "チュ", "チェ", "チョ"}, "チ", true},
    {"d", {"ダ", "ディ", "ドゥ", "デ", "ド"}, "ド", true},
    {"dh", {"ザ", "ジ", "ズ", "ゼ", "ゾ"}, "ズ", false},
    {"f", {"ファ", "フィ", "フ", "フェ", "フォ"}, "フ", false},
    {"g", {"ガ", "ギ", "グ", "ゲ", "ゴ"}, "グ", true},
    {"hh", {"ハ", "ヒ", "フ", "ヘ", "ホ"}, "", false},
    {"jh", {"ジャ", "ジ", "ジュ", "ジェ", "ジョ"}, "ジ", true},
    {"k", {"カ", "キ", "ク", "ケ", "コ"}, "ク", true},
    {"l", {"ラ", "リ", "ル", "レ", "ロ"}, "ル", false},
    {"m", {"マ", "ミ", "ム", "メ", "モ"}, "ム", false},
    {"n", {"ナ", "ニ", "ヌ", "ネ", "ノ"}, "ン", false},
    {"ng", {"ンガ", "ンギ", "ング", "ンゲ", "ンゴ"}, "ング", false},
    {"p", {"パ", "ピ", "プ", "ペ", "ポ"}, "プ", true},
    {"r", {"ラ", "リ", "ル", "レ", "ロ"}, "", false},
    {"s", {"サ", "シ", "ス", "セ", "ソ"}, "ス", false},
    {"sh", {"シャ", "シ", "シュ", "シェ", "ショ"}, "シュ", true},
    {"t", {"タ", "ティ", "トゥ", "テ", "ト"}, "ト", true},
    {"th", {"サ", "シ", "ス", "セ", "ソ"}, "ス", false},
    {"v", {"バ", "ビ", "ブ", "ベ", "ボ"}, "ブ", false},
    {"w", {"ワ", "ウィ", "ウ", "ウェ", "ウォ"}, "", false},
    {"y", {"ヤ", "イ", "ユ", "イェ", "ヨ"}, "", false},
    {"z", {"ザ", "ジ", "ズ", "ゼ", "ゾ"}, "ズ", false},
    {"zh", {"ジャ", "ジ", "ジュ", "ジェ", "ジョ"}, "ジュ", false},
}};

constexpr std::array<std::string_view, 5> kVowelAlone{"ア", "イ", "ウ", "エ", "オ"};
// The small kana that make a palatal mora of an i-column one (ｷ+ｭ = ｷｭ).
constexpr std::array<std::string_view, 5> kPalatal{"ャ", "", "ュ", "", "ョ"};

const VowelSound* Vowel(std::string_view phone) {
    for (const VowelSound& v : kVowels)
        if (v.phone == phone) return &v;
    return nullptr;
}

const ConsonantSound* Consonant(std::string_view phone) {
    for (const ConsonantSound& c : kConsonants)
        if (c.phone == phone) return &c;
    return nullptr;
}

bool EndsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string KanaOfPhones(const std::vector<Phone>& phones) {
    std::string kana;
    const VowelSound* lastVowel = nullptr;  // the phone just before, when a vowel
    std::string_view lastTail;
    auto vowelAt = [&](size_t i) { return i < phones.size() ? Vowel(phones[i].name) : nullptr; };
    for (size_t i = 0; i < phones.size(); ++i) {
        const std::string_view name = phones[i].name;
        if (const VowelSound* v = Vowel(name)) {
            kana += kVowelAlone[v->column];
            lastTail = v->longWhenStressed && phones[i].stress != 1 && phones[i].stress != 2 &&
                               i + 1 < phones.size()
                           ? ""
                           : v->tail;
            kana += lastTail;
            lastVowel = v;
            continue;
        }
        const ConsonantSound* c = Consonant(name);
        if (c == nullptr) continue;
        const VowelSound* next = vowelAt(i + 1);
        const VowelSound* previous = lastVowel;
        lastVowel = nullptr;
        if (next != nullptr) {
            // The consonant and its vowel as one mora.
            std::string_view mora = c->before[next->column];
            if ((name == "k" || name == "g") && next->phone == "ae")
                mora = name == "k" ? "キャ" : "ギャ";
            kana += mora;
            const bool stressed = phones[i + 1].stress == 1 || phones[i + 1].stress == 2;
            lastTail =
                next->longWhenStressed && !stressed && i + 2 < phones.size() ? "" : next->tail;
            kana += lastTail;
            lastVowel = next;
            ++i;
            continue;
        }
        if (name == "y" || name == "w" || name == "hh") continue;
        if (name == "r") {
            // r after a vowel lengthens it (car ｶｰ); after a diphthong it adds ｱｰ (fire).
            if (previous != nullptr && lastTail.empty())
                kana += "ー";
            else if (previous != nullptr && lastTail != "ー")
                kana += "アー";
            continue;
        }
        // A consonant, y and a vowel: a palatal mora (computer ｺﾝﾋﾟｭｰﾀｰ).
        if (i + 2 < phones.size() && phones[i + 1].name == "y" && vowelAt(i + 2) != nullptr &&
            !kPalatal[vowelAt(i + 2)->column].empty() && c->before[kI].size() == 3) {
            const VowelSound* v = vowelAt(i + 2);
            kana += c->before[kI];
            kana += kPalatal[v->column];
            const bool stressed = phones[i + 2].stress == 1 || phones[i + 2].stress == 2;
            lastTail = v->longWhenStressed && !stressed && i + 3 < phones.size() ? "" : v->tail;
            kana += lastTail;
            lastVowel = v;
            i += 2;
            continue;
        }
        if ((name == "m") && i + 1 < phones.size() &&
            (phones[i + 1].name == "p" || phones[i + 1].name == "b" || phones[i + 1].name == "m")) {
            kana += "ン";
            continue;
        }
        if (c->doubles && previous != nullptr && previous->shortVowel && !EndsWith(kana, "ッ"))
            kana += "ッ";
        // t s, d z: one mora (cats ｷｬｯﾂ).
        if ((name == "t" || name == "d") && i + 1 < phones.size() &&
            (phones[i + 1].name == "s" || phones[i + 1].name == "z") && vowelAt(i + 2) == nullptr) {
            kana += name == "t" ? "ツ" : "ズ";
            ++i;
            continue;
        }
        kana += c->alone;
    }
    return HalfWidthReading(kana);
}

std::string LetterName(char letter) {
    static constexpr std::array<std::string_view, 26> kNames{
        "エー",   "ビー",   "シー", "ディー", "イー",       "エフ",     "ジー", "エイチ", "アイ",
        "ジェー", "ケー",   "エル", "エム",   "エヌ",       "オー",     "ピー", "キュー", "アール",
        "エス",   "ティー", "ユー", "ブイ",   "ダブリュー", "エックス", "ワイ", "ゼット"};
    if (letter >= 'a' && letter <= 'z') return HalfWidthReading(kNames[letter - 'a']);
    if (letter >= 'A' && letter <= 'Z') return HalfWidthReading(kNames[letter - 'A']);
    return {};
}
