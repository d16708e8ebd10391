#include "app/cli/TerminalModes.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/ExportMode.h"
#include "audio/DefaultAudioOutput.h"
#include "audio/LibraryVersions.h"
#include "core/Cp932.h"
#include "core/File.h"
#include "core/SystemReason.h"
#include "dictionary/DictionaryFile.h"
#include "dictionary/DictionaryLocation.h"
#include "dictionary/DictionaryRecords.h"
#include "reading/AozoraNotation.h"
#include "reading/AutoKanji.h"
#include "reading/DictionaryCsv.h"
#include "reading/LatinWords.h"
#include "reading/MorphAnalyzer.h"
#include "reading/UnknownWords.h"
#include "speech/ReadingConverter.h"
#include "speech/SpeechEngine.h"
#include "speech/VoiceSample.h"
#include "speech/WaveRenderer.h"
#include "speech/WordIndex.h"

namespace {

// How long a device just opened takes to run steadily.
constexpr auto kDeviceSettling = std::chrono::milliseconds(300);
constexpr auto kHandOverLead = std::chrono::milliseconds(40);

// Every call of murmo with the lines --help gives it. The terminal modes are dispatched
// from this table too (name and kind), so a mode and its help cannot part.
enum class ModeKind {
    Window,
    Reading,
    Steps,
    Trace,
    Wav,
    Export,
    Speak,
    Unknown,
    Option,
    DictExport,
    DictImport,
    Help,
    Other
};
struct ModeEntry {
    const char* call;  // as --help shows it
    const char* help;  // its lines, the later ones indented under the first
    ModeKind kind = ModeKind::Other;
    const char* name = nullptr;  // the option that selects a terminal mode
};
constexpr ModeEntry kModes[] = {
    {"murmo [ファイル]", "ファイルをエディタで開く", ModeKind::Window},
    {"murmo /p ファイル", "ファイルを既定のプリンタで印刷して終わる (ウィンドウなし)",
     ModeKind::Window},
    {"murmo /pt ファイル プリンタ", "ファイルを指定のプリンタで印刷して終わる", ModeKind::Window},
    {"murmo --reading [ファイル]", "読み (コードページ 932 のバイト列) を標準出力に書く",
     ModeKind::Reading, "--reading"},
    {"murmo --steps [ファイル]", "タイマーの一歩ごとに一行: 音声の名前、無音の歩は「-」",
     ModeKind::Steps, "--steps"},
    {"murmo --trace [ファイル]",
     "一歩ごとに一行: 音声の名前 (無音は「-」)、TAB、その歩が\n"
     "読むテキストの始まりと終わりのバイト位置 (TAB 区切り)",
     ModeKind::Trace, "--trace"},
    {"murmo --wav 出力 [ファイル]", "8000 Hz 8 ビット モノラルの WAV ファイルに書き出す",
     ModeKind::Wav, "--wav"},
    {"murmo --export 出力 ファイル...",
     "ファイル全体を音声ファイルに書き出す (形式は出力の拡張子:\n"
     "wav flac ogg opus mp3)。--chapters で章ごとのファイルと\n"
     "プレイリスト、--subtitles srt|lrc|vtt で字幕も書く\n"
     "(出力のあとに置く)",
     ModeKind::Export, "--export"},
    {"murmo --speak [ファイル]", "サウンドデバイスでしゃべり、終わると戻る", ModeKind::Speak,
     "--speak"},
    {"murmo --unknown [ファイル]",
     "無音で読まれる語 (未登録語) を多い順に一行ずつ: 語、TAB、\n"
     "回数、TAB、読みの候補 (コードページ 932)",
     ModeKind::Unknown, "--unknown"},
    {"murmo --auto-kanji モード ...",
     "読み上げのモードで、未登録語を読みの候補で、青空文庫の\n"
     "ルビをその読みで読み、注記は読まない\n"
     "(「漢字を自動で読む」と同じ)",
     ModeKind::Option, "--auto-kanji"},
    {"murmo --pronounce モード ...",
     "読み上げのモードで、発音どおりに読む: 長音、語の中の\n"
     "「は」「へ」「いう」、数、記号 ％＆＋＝°、文と段落の\n"
     "終わりの間\n"
     "(「発音どおりに読む」と同じ。--auto-kanji と一緒にも使える)",
     ModeKind::Option, "--pronounce"},
    {"murmo --dict-export CSV [utf-8|cp932]", "辞書 MURM.DIC の単語を CSV (語,読み) に書き出す",
     ModeKind::DictExport, "--dict-export"},
    {"murmo --dict-import CSV",
     "CSV (UTF-8 かコードページ 932、16 MB まで) の単語を辞書の\n"
     "空き行に登録する。登録できない行は理由と一緒に表示する",
     ModeKind::DictImport, "--dict-import"},
    {"murmo --help", "この説明を表示する", ModeKind::Help, "--help"},
    {"murmo --version", "版を表示する"},
    {"murmo --dictionary 辞書 ...", "どのモードでも、ウィンドウでも、この辞書ファイルを使う"},
    {"murmo --mecab-dictionary フォルダ ...",
     "どのモードでも、ウィンドウでも、読みの候補にこの MeCab の\n"
     "辞書 (IPA 辞書、NAIST-jdic、UniDic) を使う"},
};

const char kUsageNotes[] =
    "\n"
    "ファイルを省くか「-」とすると標準入力を読みます。--unknown はファイル全体を、\n"
    "ほかのモードは先頭の 4000 バイトを、\n"
    "しゃべるコマンドと同じようにリピート OFF で一回しゃべります。速度は\n"
    "辞書ファイルのものです (既定 200 ミリ秒)。辞書ファイルは --dictionary で指定したもの、\n"
    "なければ環境変数 MURMO_DICTIONARY のもの、なければカレントディレクトリに MURM.DIC\n"
    "があればそれ、なければユーザーの辞書 $XDG_DATA_HOME/murmo/MURM.DIC\n"
    "(~/.local/share/murmo/MURM.DIC) です。読むだけのモードは辞書ファイルを作りも\n"
    "書き換えもしません。\n"
    "最初の音節はコマンドの一間隔後に鳴ります: WAV では k 番目の歩 (k = 1, 2, ...)\n"
    "の音声が k × 間隔 ミリ秒に始まり、次に始まる音声で切られます。ファイルは\n"
    "最後の歩と最後の音声の終わりの遅いほうで終わります。\n";

// The display width of UTF-8 text in a terminal: CJK characters take two columns.
size_t Columns(const std::string& utf8) {
    size_t columns = 0;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Three-byte sequences from U+1100 on are wide, apart from the half-width forms
        // (U+FF61-U+FF9F, lead EF BD A1 .. EF BE 9F).
        const bool halfWidth = n == 3 && lead == 0xEF && i + 2 < utf8.size() &&
                               ((static_cast<unsigned char>(utf8[i + 1]) == 0xBD &&
                                 static_cast<unsigned char>(utf8[i + 2]) >= 0xA1) ||
                                static_cast<unsigned char>(utf8[i + 1]) == 0xBE);
        columns += n >= 3 && !halfWidth ? 2 : 1;
        i += n;
    }
    return columns;
}

// The help: each call, its first line beside it at column 33, the others under that.
std::string Usage() {
    constexpr size_t kHelpColumn = 33;
    std::string out = "使い方:\n";
    for (const ModeEntry& mode : kModes) {
        const std::string call = std::string("  ") + mode.call;
        const size_t width = Columns(call);
        std::string help = mode.help;
        std::string first = help.substr(0, help.find('\n'));
        out += call + std::string(width + 1 < kHelpColumn ? kHelpColumn - width : 2, ' ') + first +
               "\n";
        for (size_t at = help.find('\n'); at != std::string::npos;) {
            const size_t next = help.find('\n', at + 1);
            out += std::string(kHelpColumn, ' ') + help.substr(at + 1, next - at - 1) + "\n";
            at = next;
        }
    }
    return out + kUsageNotes;
}

// The terminal mode named (not one of the options before a mode), or nullptr.
const ModeEntry* FindMode(const std::string& name) {
    for (const ModeEntry& mode : kModes)
        if (mode.name != nullptr && mode.kind != ModeKind::Option && name == mode.name)
            return &mode;
    return nullptr;
}

int UsageError() {
    std::fputs(Usage().c_str(), stderr);
    return 2;
}

bool IsStandardInput(const char* path) {
    return path == nullptr || std::strcmp(path, "-") == 0;
}

void TellUnreadable(const char* path, int error) {
    std::fprintf(stderr, "murmo: %s を読み込めません: %s\n",
                 IsStandardInput(path) ? "標準入力" : path, SystemReason(error).c_str());
}

// The input at path, or standard input when path is null or "-"; null (and told) when the
// file does not open.
std::FILE* OpenInput(const char* path) {
    std::FILE* file = IsStandardInput(path) ? stdin : std::fopen(path, "rb");
    if (file == nullptr) TellUnreadable(path, errno);
    return file;
}

void CloseInput(const char* path, std::FILE* file) {
    if (!IsStandardInput(path)) std::fclose(file);
}

// What is spoken of path, or of standard input when path is null or "-": its first
// limit bytes. Nothing past them is read, so an endless input costs no more.
bool ReadInput(const char* path, std::string* text, size_t limit = MAX_SPOKEN_TEXT) {
    std::FILE* file = OpenInput(path);
    if (file == nullptr) return false;
    char buffer[MAX_SPOKEN_TEXT];
    size_t got;
    while (text->size() < limit &&
           (got = std::fread(buffer, 1, std::min(sizeof buffer, limit - text->size()), file)) > 0)
        text->append(buffer, got);
    const int error = std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
    CloseInput(path, file);
    if (error != 0) TellUnreadable(path, error);
    return error == 0;
}

// The whole of path, refused with a message when it is longer than limit bytes (read no
// further than one byte past it, so that an endless input is not read to its end).
bool ReadWholeInput(const char* path, std::string* text, size_t limit) {
    if (!ReadInput(path, text, limit + 1)) return false;
    if (text->size() <= limit) return true;
    std::fprintf(stderr, "murmo: %s は %zu MB を超えているため読み込めません\n",
                 IsStandardInput(path) ? "標準入力" : path, limit / (1024 * 1024));
    text->clear();
    return false;
}

// The size of the pieces in which --unknown reads its input.
constexpr size_t kUnknownPieceBytes = size_t{1} << 20;

// The next piece of file for the unknown words: whole lines, about kUnknownPieceBytes of
// them, after what carry holds; a line longer than that is cut at a character's start.
// Line ends are never the trail byte of a code page 932 character. False at the end of
// the input or on a read error (error then holds its number).
bool NextPiece(std::FILE* file, std::string& carry, std::string& piece, int& error) {
    static char buffer[64 * 1024];
    bool end = false;
    while (carry.size() < kUnknownPieceBytes) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        if (got == 0) {
            if (std::ferror(file)) error = errno != 0 ? errno : EIO;
            end = true;
            break;
        }
        carry.append(buffer, got);
    }
    if (error != 0 || carry.empty()) return false;
    size_t cut = carry.size();
    if (!end) {
        const size_t lineEnd = carry.find_last_of("\r\n");
        cut = lineEnd != std::string::npos
                  ? lineEnd + 1
                  : cp932::CutAtCharacter(reinterpret_cast<const uint8_t*>(carry.data()),
                                          carry.size(), kUnknownPieceBytes);
        if (cut == 0) cut = carry.size();
    }
    piece.assign(carry, 0, cut);
    carry.erase(0, cut);
    return true;
}

// The 8000 Hz PCM of a named sample, or false when there is none.
bool SamplePcm(const char* name, const uint8_t** pcm, size_t* count, int* rate) {
    const VoiceSample* sample = FindVoiceSample(name);
    return sample != nullptr && VoicePcm(*sample, pcm, count, rate) && *rate > 0 && *count > 0;
}

int RunReading(SpeechEngine& engine, const std::string& text) {
    engine.Speak(nullptr, text.data(), text.size());
    const SpeechState& state = engine.State();
    std::fwrite(state.reading, 1, state.readingLength, stdout);
    return FinishOutput();
}

int RunSteps(SpeechEngine& engine, const std::string& text) {
    engine.Speak(nullptr, text.data(), text.size());
    for (;;) {
        SpeechStepResult step = engine.Tick();
        std::fputs(step.sample != nullptr ? step.sample : "-", stdout);
        std::fputc('\n', stdout);
        if (step.endRun) break;
    }
    return FinishOutput();
}

int RunTrace(SpeechEngine& engine, const std::string& text) {
    engine.Speak(nullptr, text.data(), text.size());
    for (;;) {
        SpeechStepResult step = engine.Tick();
        std::printf("%s\t%d\t%d\n", step.sample != nullptr ? step.sample : "-",
                    static_cast<int>(step.span.start), static_cast<int>(step.span.end));
        if (step.endRun) break;
    }
    return FinishOutput();
}

// Writes bytes as the whole of the output path, with the rules a document's save keeps
// (WriteWholeFile: a regular file is replaced only by a complete new one, links are
// followed and stay links, mode and owner stay), and a device, a pipe or /dev/stdout
// written as it is. The dictionary in use is never an output: a CSV or a WAV over it
// would lose every word.
int WriteOutput(const char* path, const std::vector<uint8_t>& bytes,
                const DictionaryLocation& location) {
    const FileStamp output = StampOfFile(path);
    const FileStamp dictionary = StampOfFile(location.path.c_str());
    if (output.exists && dictionary.exists && output.device == dictionary.device &&
        output.inode == dictionary.inode) {
        std::fprintf(stderr, "murmo: %s は使っている辞書ファイルなので、書き出し先にできません\n",
                     path);
        return 1;
    }
    const int error =
        WriteWholeFile(path, bytes.data(), bytes.size(), OutputKinds::FilesDevicesAndPipes);
    if (error == 0) return 0;
    std::fprintf(stderr, "murmo: %s に書き込めません: %s\n", path, SystemReason(error).c_str());
    return 1;
}

int RunWav(SpeechEngine& engine, const char* outPath, const std::string& text,
           const DictionaryLocation& location) {
    return WriteOutput(
        outPath,
        RenderRunWave(engine.Words(), engine.Interval(), text.data(), text.size(), &engine.Aids()),
        location);
}

// For a benchmark or test that finds the samples in a recording: the file that
// MURMO_SPEAK_LOG names gets the wall-clock time at which step 0 is due, startAhead from
// now ("start NS"), and at the end how long after its due time a sample was heard
// ("delay_us N") and how often the stream ran dry ("underruns N").
void NoteRun(const AudioOutput* output, std::chrono::nanoseconds startAhead = {}) {
    const char* path = std::getenv("MURMO_SPEAK_LOG");
    if (path == nullptr || *path == '\0') return;
    std::FILE* out = std::fopen(path, output == nullptr ? "w" : "a");
    if (out == nullptr) return;
    if (output == nullptr) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::system_clock::now().time_since_epoch() + startAhead);
        std::fprintf(out, "start %lld\n", static_cast<long long>(ns.count()));
    } else {
        const auto delay =
            std::chrono::duration_cast<std::chrono::microseconds>(output->SoundDelay());
        std::fprintf(out, "delay_us %lld\nunderruns %d\n", static_cast<long long>(delay.count()),
                     output->Underruns());
    }
    std::fclose(out);
}

// The device went away during the run (the sound server ended, the device was
// unplugged): the rest is not heard, so the run stops and says so.
int LostDevice(SpeechEngine& engine) {
    engine.Audio().Stop();
    std::fputs(
        "murmo: 音声の出力先が失われたため、読み上げを中止しました "
        "(サウンドサーバーが終了したか、サウンドデバイスが外されました)\n",
        stderr);
    return 1;
}

int RunSpeak(SpeechEngine& engine, const std::string& text) {
    using Clock = std::chrono::steady_clock;
    // The device runs before the first step, so that the output knows where its stream
    // is on the clock when the first sample comes. A device just opened takes its first
    // buffers in bursts (a sound server fills its own buffer first): the first step waits
    // until they are behind it, so that the run's samples sound as soon after their steps
    // as in a window that has had its device open for a while.
    const bool opening = !engine.Audio().IsReady();
    engine.PrepareOutput();
    if (opening && engine.Audio().IsReady()) std::this_thread::sleep_for(kDeviceSettling);
    const auto lead = std::max<Clock::duration>(kHandOverLead, engine.Audio().HandOverLead());
    // The first step is due one interval after the start, and at least a lead from now,
    // so that its sample too is handed over that long before it is due (a lead longer
    // than the interval would hand the first ones over together, crowded).
    const auto interval = std::chrono::milliseconds(engine.Interval());
    const Clock::time_point now = Clock::now();
    const Clock::time_point start = now + std::max<Clock::duration>(lead - interval, {});
    engine.Speak(nullptr, text.data(), text.size(), start);
    NoteRun(nullptr, start - now);
    Clock::time_point soundEnd = start;
    bool anyPlayed = false;
    for (int64_t k = 1;; ++k) {
        // Ticks are reckoned from the start, so a late wake-up does not delay the rest.
        // Each step hands its sample over a lead before it is due (at least kHandOverLead,
        // or what the output asks for), and the output holds it until its frame: a
        // wake-up that a busy machine delays by up to that lead still sounds on its beat.
        const Clock::time_point due = start + k * interval;
        std::this_thread::sleep_until(due - lead);
        if (engine.Audio().HasLostDevice()) return LostDevice(engine);
        const Clock::time_point tick = std::max(Clock::now(), due);
        SpeechStepResult step = engine.Tick(tick);
        if (step.sample != nullptr) {
            const uint8_t* pcm;
            size_t count;
            int rate;
            if (step.played) {
                anyPlayed = true;
                soundEnd = SamplePcm(step.sample, &pcm, &count, &rate)
                               ? tick + std::chrono::microseconds(static_cast<int64_t>(count) *
                                                                  1000000 / rate)
                               : tick;
            } else if (!anyPlayed) {
                // Nothing has ever sounded: there is no device to speak on.
                std::fputs("murmo: 音声を再生できません (サウンドデバイスを使えません)\n", stderr);
                return 1;
            }
        }
        if (step.endRun) break;
    }
    // Let the last sample ring out: it is heard the output's delay after its tick, then a
    // little time for the device's buffer.
    const Clock::time_point end =
        soundEnd + engine.Audio().SoundDelay() + std::chrono::milliseconds(50);
    while (Clock::now() < end) {
        if (engine.Audio().HasLostDevice()) return LostDevice(engine);
        std::this_thread::sleep_until(std::min(end, Clock::now() + std::chrono::milliseconds(10)));
    }
    if (engine.Audio().HasLostDevice()) return LostDevice(engine);
    NoteRun(&engine.Audio());
    return 0;
}

// The unknown words of the whole input, one a line: word, count and suggested reading,
// TAB separated. Without MeCab the list has no readings, which is said once. The input is
// read in pieces, so that its length costs no memory; nothing is listed when it cannot be
// read to its end.
int RunUnknown(SpeechEngine& engine, const char* path, SharedMorphAnalyzer& analyzer) {
    std::FILE* file = OpenInput(path);
    if (file == nullptr) return 1;
    std::string carry;
    int error = 0;
    WordIndex index;
    const std::vector<UnknownWord> words = FindUnknownWordsInPieces(
        [&](std::string& piece) { return NextPiece(file, carry, piece, error); }, engine.Words(),
        index, &analyzer.Get(),
        // A base that has ruby is read by its ruby, not unknown.
        [](std::string_view piece) { return AozoraNotation(piece); });
    CloseInput(path, file);
    if (error != 0) {
        TellUnreadable(path, error);
        return 1;
    }
    for (const UnknownWord& w : words)
        std::printf("%s\t%d\t%s\n", w.word.c_str(), w.count, w.reading.c_str());
    return FinishOutput();
}

bool IsOption(const char* arg) {
    return arg[0] == '-' && arg[1] != 0;
}

// What went wrong with the dictionary file, a line each on standard error.
void TellDictionaryFailures(const DictionaryFailures& failures) {
    for (const DictionaryFailure& f : failures) {
        std::string line = DictionaryFaultText(f.fault);
        if (!f.path.empty()) line += " " + f.path;
        if (!f.cause.empty()) line += " (" + f.cause + ")";
        std::fprintf(stderr, "murmo: %s\n", line.c_str());
    }
}

// The dictionary's words and speed for engine, loaded as the first editor view loads it,
// but only read: these modes never create or write it. Its messages go to standard error.
void LoadWords(SpeechEngine& engine, const DictionaryLocation& location) {
    DictionaryStore dictionary;
    dictionary.path = location.path;
    const DictionaryLoad load =
        LoadDictionary(dictionary, engine.Speed(), DictionaryOpen::kReadOnly);
    if (load.opened) engine.SetUserWords(dictionary.image);
    if (load.speed) engine.SetSpeed(*load.speed);
    TellDictionaryFailures(load.failures);
}

// --dict-export FILE [utf-8|cp932]: the entries of MURM.DIC as CSV. The dictionary is
// only read: a missing one has no entries.
int RunDictExport(int argc, char** argv, const DictionaryLocation& location) {
    if (argc < 3 || argc > 4 || IsOption(argv[2])) return UsageError();
    CsvEncoding encoding = CsvEncoding::Utf8;
    if (argc == 4) {
        if (std::strcmp(argv[3], "cp932") == 0)
            encoding = CsvEncoding::Cp932;
        else if (std::strcmp(argv[3], "utf-8") != 0)
            return UsageError();
    }
    DictionaryStore store;
    store.path = location.path;
    auto image = std::make_unique<DictionaryImage>();
    DictionaryFailures failures;
    const bool read = UpdateDictionary(
        store.file, store.path, SpeechSettings{}.speed, *image,
        [](DictionaryImage&) { return false; }, failures, DictionaryOpen::kReadOnly);
    TellDictionaryFailures(failures);
    if (!read && !failures.empty()) return 1;
    const std::string csv = ExportDictionaryCsv(*image, encoding);
    return WriteOutput(argv[2], std::vector<uint8_t>(csv.begin(), csv.end()), location);
}

// --dict-import FILE: the CSV's entries into the free records of MURM.DIC, checked against
// the file and placed in one locked transaction (a missing file is made with the default
// speed); every line refused is told with its reason, and so is a file that could not
// be read or written. Exit status 1 when anything was refused, left out or failed.
int RunDictImport(int argc, char** argv, const DictionaryLocation& location) {
    if (argc != 3 || IsOption(argv[2])) return UsageError();
    std::string csv;
    if (!ReadWholeInput(argv[2], &csv, kMaxDictionaryCsvBytes)) return 1;
    DictionaryStore store;
    store.path = location.path;
    MakeDictionaryFolder(location);
    auto image = std::make_unique<DictionaryImage>();
    CsvImport parsed;
    RegisterResult result;
    DictionaryFailures failures;
    const bool done = UpdateDictionary(
        store.file, store.path, SpeechSettings{}.speed, *image,
        [&](DictionaryImage& current) {
            parsed = ParseDictionaryCsv(csv, current);
            result = PlaceWords(current, parsed.entries);
            return result.registered > 0;
        },
        failures);
    for (const CsvRefusal& r : parsed.refused)
        std::fprintf(stderr, "murmo: %s\n", DescribeCsvRefusal(argv[2], r).c_str());
    TellDictionaryFailures(failures);
    if (!done) return 1;
    for (const std::string& line : DescribeCsvImportResult(parsed, result))
        std::fprintf(stderr, "murmo: %s\n", line.c_str());
    return parsed.refused.empty() && result.withoutRoom == 0 ? 0 : 1;
}

}  // namespace

namespace {

// The version of the MeCab library the analyser loads, or empty when it cannot be loaded.
std::string MecabVersion() {
    void* handle = dlopen(MorphAnalyzer::Options().library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return std::string();
    using VersionFunction = const char* (*)();
    std::string version;
    if (auto function = reinterpret_cast<VersionFunction>(dlsym(handle, "mecab_version")))
        if (const char* text = function()) version = text;
    dlclose(handle);
    return version;
}

std::string FoundOrNone(const std::string& path) {
    struct stat status {};
    const bool found = stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    return found ? path : "なし (" + path + " がありません)";
}

}  // namespace

std::vector<std::string> LibraryVersionLines(const std::string& mecabDictionary) {
    std::vector<std::string> lines;
    lines.push_back("SDL " + SdlVersion());
    lines.push_back("libpulse " + PulseVersion());
    MorphAnalyzer::Options options;
    options.dictionary = mecabDictionary;
    const MorphAnalyzer analyzer(options);
    const std::string mecab = MecabVersion();
    lines.push_back(mecab.empty() ? "MeCab: なし (" + options.library + " を読み込めません)"
                                  : "MeCab " + mecab);
    lines.push_back("MeCab の辞書: " + DescribeMecabDictionary(analyzer));
    const LatinWords::Paths latin = LatinWords::DefaultPaths();
    lines.push_back("英単語の読み (SKK 辞書): " + FoundOrNone(latin.skk));
    lines.push_back("英単語の読み (CMU 発音辞書): " + FoundOrNone(latin.cmu));
    return lines;
}

int FinishOutput() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "murmo: 標準出力に書き込めません: %s\n", SystemReason(errno).c_str());
    return 1;
}

int UnknownOptionError(const std::string& option) {
    std::fprintf(stderr, "murmo: %s というオプションはありません\n", option.c_str());
    return UsageError();
}

int RunTerminalMode(int argc, char** argv, const DictionaryLocation& location,
                    const std::string& mecabDictionary) {
    // "--" ends the options: what follows is the window's file.
    if (argc < 2 || std::strncmp(argv[1], "--", 2) != 0 || std::strcmp(argv[1], "--") == 0)
        return -1;
    // --auto-kanji and --pronounce before a speaking mode, in either order: the readings
    // of 「漢字を自動で読む」 and 「発音どおりに読む」.
    ReadingChoices choices;
    for (;;) {
        bool* choice = std::strcmp(argv[1], "--auto-kanji") == 0  ? &choices.autoKanji
                       : std::strcmp(argv[1], "--pronounce") == 0 ? &choices.pronounce
                                                                  : nullptr;
        if (choice == nullptr) break;
        if (*choice) return UsageError();
        *choice = true;
        ++argv, --argc;
        if (argc < 2 || std::strcmp(argv[1], "--unknown") == 0 ||
            std::strcmp(argv[1], "--help") == 0)
            return UsageError();
    }
    const bool withReadings = choices.autoKanji || choices.pronounce;
    const ModeEntry* speaking = FindMode(argv[1]);
    if (speaking == nullptr) return UsageError();
    switch (speaking->kind) {
        case ModeKind::DictExport:
            return withReadings ? UsageError() : RunDictExport(argc, argv, location);
        case ModeKind::DictImport:
            return withReadings ? UsageError() : RunDictImport(argc, argv, location);
        case ModeKind::Help:
            if (argc != 2) return UsageError();
            std::fputs(Usage().c_str(), stdout);
            std::printf("\n使う辞書ファイル: %s\n", DescribeDictionaryLocation(location).c_str());
            return FinishOutput();
        default:
            break;
    }
    if (speaking->kind == ModeKind::Export) {
        // The whole of every file: the readings are placed run by run as they are read.
        SilentAudioOutput silent;
        auto engine = std::make_unique<SpeechEngine>(silent);
        LoadWords(*engine, location);
        MorphAnalyzer::Options mecab;
        mecab.dictionary = mecabDictionary;
        SharedMorphAnalyzer analyzer(mecab);
        SharedLatinWords latin;
        return RunExport(argc - 2, argv + 2, *engine, analyzer, latin, choices, location);
    }
    const bool wav = speaking->kind == ModeKind::Wav;
    const int first = wav ? 3 : 2;  // index of FILE
    if (wav && (argc < 3 || IsOption(argv[2]))) return UsageError();
    if (argc > first + 1) return UsageError();
    const char* path = argc == first + 1 ? argv[first] : nullptr;
    if (path != nullptr && IsOption(path)) return UsageError();

    std::string text;
    // The unknown words are those of the whole input, which that mode reads itself.
    const bool unknown = speaking->kind == ModeKind::Unknown;
    if (!unknown && !ReadInput(path, &text)) return 1;

    // Only the speak mode sounds; the others step the run on an output that plays nothing.
    const bool speak = speaking->kind == ModeKind::Speak;
    SilentAudioOutput silent;
    std::unique_ptr<DefaultAudioOutput> device =
        speak ? std::make_unique<DefaultAudioOutput>() : nullptr;
    auto engine =
        std::make_unique<SpeechEngine>(speak ? *device : static_cast<AudioOutput&>(silent));
    LoadWords(*engine, location);
    engine->SetRepeat(REPEAT_OFF);  // a terminal run is one pass

    MorphAnalyzer::Options mecab;
    mecab.dictionary = mecabDictionary;
    SharedMorphAnalyzer analyzer(mecab);
    SharedLatinWords latin;
    if (withReadings) {
        engine->UseReadingAids(
            AutomaticReadings(text, engine->Words(), &analyzer.Get(), choices, &latin));
        if (const std::string note = latin.TakeNotice(); !note.empty())
            std::fprintf(stderr, "murmo: %s\n", note.c_str());
    }
    switch (speaking->kind) {
        case ModeKind::Reading:
            return RunReading(*engine, text);
        case ModeKind::Steps:
            return RunSteps(*engine, text);
        case ModeKind::Trace:
            return RunTrace(*engine, text);
        case ModeKind::Unknown:
            return RunUnknown(*engine, path, analyzer);
        case ModeKind::Wav:
            return RunWav(*engine, argv[2], text, location);
        default:
            return RunSpeak(*engine, text);
    }
}
