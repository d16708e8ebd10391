// Cost of the reading conversion (once per speak command) and of one speech step (once
// per timer tick).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

#include "core/Cp932.h"
#include "reading/AutoKanji.h"
#include "reading/LatinWords.h"
#include "reading/MorphAnalyzer.h"
#include "speech/ReadingConverter.h"
#include "speech/SpeechSequencer.h"
#include "speech/WordIndex.h"

namespace {

// 4000 bytes of ordinary mixed text: kana, kanji, digits, Latin letters, punctuation,
// line ends.
std::string MixedText() {
    const std::string piece = cp932::FromUtf8ToCp932(
        "今日は、がっこうでラーメンを食べました。Win95 の入力は 123 回。\r\n"
        "ヴァイオリンとＡＢＣの練習をしています！\r\n");
    std::string text;
    while (text.size() < MAX_SPOKEN_TEXT) text += piece;
    text.resize(MAX_SPOKEN_TEXT);
    return text;
}

// Every slot filled, no word ever matching: each word is a piece of the text with its
// last byte changed to one the text never holds, so the plain scan compares as far as it
// can at every position.
void FillNoMatchTable(WordTable& table, const std::string& text) {
    table.Reset();
    std::mt19937 rng(1);
    for (int slot = BUILTIN_WORD_COUNT; slot < WORD_TABLE_CAPACITY; ++slot) {
        // Longer words first, as the dictionary loader orders them.
        int length =
            8 - (slot - BUILTIN_WORD_COUNT) * 8 / (WORD_TABLE_CAPACITY - BUILTIN_WORD_COUNT);
        std::string word = text.substr(rng() % (text.size() - 8), length);
        for (char& c : word)
            if (c == 0) c = 'x';
        word.back() = '\xFC';
        std::strncpy(table.word[slot], word.c_str(), WORD_FIELD_SIZE);
        std::strcpy(table.reading[slot], "\xB1\xB2\xB3");
    }
}

void BM_ConvertBuiltinWords(benchmark::State& st) {
    const std::string text = MixedText();
    WordTable table;
    table.Reset();
    SpeechState state{};
    WordIndex index;
    for (auto _ : st) {
        ConvertTextToReading(state, table, index, text.data(), text.size());
        benchmark::DoNotOptimize(state.readingLength);
    }
}
BENCHMARK(BM_ConvertBuiltinWords)->Unit(benchmark::kMicrosecond);

void BM_ConvertFullTableNoMatch(benchmark::State& st) {
    const std::string text = MixedText();
    static WordTable table;
    FillNoMatchTable(table, text);
    SpeechState state{};
    WordIndex index;
    for (auto _ : st) {
        ConvertTextToReading(state, table, index, text.data(), text.size());
        benchmark::DoNotOptimize(state.readingLength);
    }
}
BENCHMARK(BM_ConvertFullTableNoMatch)->Unit(benchmark::kMicrosecond);

// The same conversion with the index rebuilt every time (the first speak command after
// the dictionary changed).
void BM_ConvertFullTableAfterChange(benchmark::State& st) {
    const std::string text = MixedText();
    static WordTable table;
    FillNoMatchTable(table, text);
    SpeechState state{};
    WordIndex index;
    for (auto _ : st) {
        table.reading[WORD_TABLE_CAPACITY - 1][0] ^= 1;  // a change the index must notice
        ConvertTextToReading(state, table, index, text.data(), text.size());
        benchmark::DoNotOptimize(state.readingLength);
    }
}
BENCHMARK(BM_ConvertFullTableAfterChange)->Unit(benchmark::kMicrosecond);

// For comparison: the dictionary lookups of one conversion done by a plain scan from
// slot 0 at every byte.
void BM_PlainScanFullTableNoMatch(benchmark::State& st) {
    const std::string text = MixedText();
    static WordTable table;
    FillNoMatchTable(table, text);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (auto _ : st) {
        int found = 0;
        for (size_t p = 0; p < text.size(); ++p)
            found += FindWordPlain(table, bytes, text.size(), p);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PlainScanFullTableNoMatch)->Unit(benchmark::kMicrosecond);

// 4000 bytes of an Aozora Bunko text: prose with ruby, editor's notes and numbers.
std::string AozoraText() {
    const std::string piece = cp932::FromUtf8ToCp932(
        "親譲《おやゆず》りの無鉄砲《むてっぽう》で小供《こども》の時から損ばかりしている。"
        "小学校に居る時分学校の二階から飛び降りて一週間ほど腰《こし》を抜かした事がある。"
        "［＃「小供」はママ］なぜそんな無闇《むやみ》をしたと聞く人があるかも知れぬ。\r\n"
        "明治39年、2,000円の値は中の中くらいで、コンピューターは3.5％ほどだった。\r\n");
    std::string text;
    while (text.size() < MAX_SPOKEN_TEXT) text += piece;
    text.resize(MAX_SPOKEN_TEXT);
    return text;
}

// 4000 bytes of Japanese sentences with English words in them, and the same sentences
// with katakana words in their place.
std::string SentencesWith(const char* const (&words)[6]) {
    const char* const frames[] = {"今日の会議で",   "の設定を確認しました。",
                                  "を開いて",       "を保存します。",
                                  "が動かないので", "をもう一度試してください。\r\n"};
    std::string text;
    for (size_t i = 0; text.size() < MAX_SPOKEN_TEXT; ++i)
        text += cp932::FromUtf8ToCp932(frames[i % 6]) + words[(i * 5 + i / 6) % 6];
    text.resize(MAX_SPOKEN_TEXT);
    return text;
}
std::string LatinText() {
    static const char* const kWords[6] = {"Linux", "server", "GitHub", "Wi-Fi", "USB", "password"};
    return SentencesWith(kWords);
}
std::string KatakanaText() {
    static const char* const kWords[6] = {"\x83\x5c\x83\x74\x83\x67", "\x89\xe6\x96\xca",
                                          "\x8e\x91\x97\xbf",         "\x8b\x40\x8a\x42",
                                          "\x83\x5c\x83\x74\x83\x67", "\x89\xe6\x96\xca"};
    return SentencesWith(kWords);  // ソフト 画面 資料 機械
}

// 4000 bytes dense with numbers: counters, dates, times, money, ranges, units and codes.
std::string NumbersText() {
    const std::string piece = cp932::FromUtf8ToCp932(
        "2026年4月1日午後10:30、3本の木と6匹の猫が1,000円で50%引き。"
        "第3章は0～100km、5GB、30℃。1つ2つ、3人で9月24日まで。\r\n"
        "一人が二十歳、十分に3.5倍、$5と￥1,200、2026/4/1、v1.2.3と090-1234。\r\n");
    std::string text;
    while (text.size() < MAX_SPOKEN_TEXT) text += piece;
    text.resize(MAX_SPOKEN_TEXT);
    return text;
}

// `murmo --pronounce --reading` of text: the conversion as pronounced, no analyser.
void ConvertPronounced(benchmark::State& st, const std::string& text) {
    WordTable table;
    table.Reset();
    SpeechState state{};
    WordIndex index;
    ReadingAids aids;
    aids.pronounce = true;
    for (auto _ : st) {
        ConvertTextToReading(state, table, index, text.data(), text.size(), &aids);
        benchmark::DoNotOptimize(state.readingLength);
    }
}
void BM_ConvertPronounceNumbers(benchmark::State& st) {
    ConvertPronounced(st, NumbersText());
}
BENCHMARK(BM_ConvertPronounceNumbers)->Unit(benchmark::kMicrosecond);
// The same conversion of the mixed text, for comparison.
void BM_ConvertPronounceMixed(benchmark::State& st) {
    ConvertPronounced(st, MixedText());
}
BENCHMARK(BM_ConvertPronounceMixed)->Unit(benchmark::kMicrosecond);

// What a speak command does before its first tick with 「漢字を自動で読む」 and
// 「発音どおりに読む」 on: the analysis that places the readings, then the conversion.
// latin, when given, reads Latin words (its dictionaries read before the timing).
void StartWithBothOptions(benchmark::State& st, const std::string& text,
                          SharedLatinWords* latin = nullptr) {
    static MorphAnalyzer analyzer;
    if (!analyzer.Available()) {
        st.SkipWithError(analyzer.Error().c_str());
        return;
    }
    WordTable table;
    table.Reset();
    SpeechState state{};
    WordIndex index;
    for (auto _ : st) {
        const ReadingAids aids = AutomaticReadings(text, table, &analyzer, {true, true}, latin);
        ConvertTextToReading(state, table, index, text.data(), text.size(), &aids);
        benchmark::DoNotOptimize(state.readingLength);
    }
}
void BM_StartBothOptionsMixed(benchmark::State& st) {
    StartWithBothOptions(st, MixedText());
}
BENCHMARK(BM_StartBothOptionsMixed)->Unit(benchmark::kMicrosecond);
void BM_StartBothOptionsAozora(benchmark::State& st) {
    StartWithBothOptions(st, AozoraText());
}
BENCHMARK(BM_StartBothOptionsAozora)->Unit(benchmark::kMicrosecond);
void BM_StartBothOptionsNumbers(benchmark::State& st) {
    StartWithBothOptions(st, NumbersText());
}
BENCHMARK(BM_StartBothOptionsNumbers)->Unit(benchmark::kMicrosecond);

// The installed packages' dictionaries, read once.
SharedLatinWords& InstalledLatinWords(benchmark::State& st) {
    static SharedLatinWords latin;
    if (!latin.Get().Available()) st.SkipWithError("skkdic and festlex-cmu are not installed");
    return latin;
}
void BM_StartBothOptionsKatakanaWords(benchmark::State& st) {
    StartWithBothOptions(st, KatakanaText(), &InstalledLatinWords(st));
}
BENCHMARK(BM_StartBothOptionsKatakanaWords)->Unit(benchmark::kMicrosecond);
void BM_StartBothOptionsLatinWords(benchmark::State& st) {
    StartWithBothOptions(st, LatinText(), &InstalledLatinWords(st));
}
BENCHMARK(BM_StartBothOptionsLatinWords)->Unit(benchmark::kMicrosecond);

// The first Latin word of a process: the dictionaries opened and the word read (GitHub
// needs the letter-to-sound trees of g, i and t).
void BM_LatinFirstWord(benchmark::State& st) {
    for (auto _ : st) {
        SharedLatinWords latin;
        benchmark::DoNotOptimize(latin.Get().Reading("GitHub"));
    }
}
BENCHMARK(BM_LatinFirstWord)->Unit(benchmark::kMicrosecond);

void BM_SpeechStep(benchmark::State& st) {
    const std::string text = MixedText();
    WordTable table;
    table.Reset();
    SpeechSettings settings;
    settings.repeat = REPEAT_ON;  // never ends
    SpeechState state{};
    WordIndex index;
    BeginSpeaking(state, table, index, settings, text.data(), text.size());
    for (auto _ : st) {
        SpeechStepResult r = SpeechStep(state, settings, nullptr);  // no sound call
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_SpeechStep)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
