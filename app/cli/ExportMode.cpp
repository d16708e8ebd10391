#include "app/cli/ExportMode.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/File.h"
#include "core/SystemReason.h"
#include "export/AudioExport.h"
#include "reading/LatinWords.h"
#include "reading/MorphAnalyzer.h"
#include "speech/SpeechEngine.h"

namespace {

constexpr size_t kLargestInput = size_t{256} << 20;

// Ctrl+C, a closed terminal or a kill stop the export as its cancel does, so that no
// unfinished file is left; the exit status then tells the signal.
volatile sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signal) {
    g_stopSignal = signal;
}

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void Usage() {
    std::fputs(
        "使い方: murmo [--auto-kanji] [--pronounce] --export 出力.拡張子 [--chapters]\n"
        "            [--subtitles srt|lrc|vtt] ファイル...\n"
        "  拡張子 (wav flac ogg opus mp3) が形式を決めます。--chapters か複数のファイルでは、\n"
        "  出力から拡張子を除いた名前のフォルダに書き出します。\n",
        stderr);
}

bool ReadFile(const std::string& path, std::string* text) {
    std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    int error = file == nullptr ? errno : 0;
    if (file != nullptr) {
        char buffer[64 * 1024];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 &&
               text->size() <= kLargestInput)
            text->append(buffer, got);
        if (std::ferror(file)) error = errno != 0 ? errno : EIO;
        if (file != stdin) std::fclose(file);
    }
    const char* shown = path == "-" ? "標準入力" : path.c_str();
    if (error != 0) {
        std::fprintf(stderr, "murmo: %s を読み込めません: %s\n", shown,
                     SystemReason(error).c_str());
        return false;
    }
    if (text->size() > kLargestInput) {
        std::fprintf(stderr, "murmo: %s は %zu MB を超えているため読み込めません\n", shown,
                     kLargestInput >> 20);
        return false;
    }
    return true;
}

std::string Stem(const std::string& path) {
    std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
    }
    std::fprintf(stderr, "murmo: %s に書き込めません: %s\n", path.c_str(),
                 SystemReason(errno).c_str());
    return false;
}

}  // namespace

int RunExport(int argc, char** args, SpeechEngine& engine, SharedMorphAnalyzer& analyzer,
              SharedLatinWords& latin, ReadingChoices choices,
              const DictionaryLocation& dictionary) {
    if (argc < 1) return Usage(), 2;
    const std::string output = args[0];
    bool chapters = false;
    SubtitleFormat subtitles = SubtitleFormat::None;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(args[i], "--chapters") == 0 && !chapters) {
            chapters = true;
        } else if (std::strcmp(args[i], "--subtitles") == 0 && subtitles == SubtitleFormat::None &&
                   i + 1 < argc) {
            subtitles = SubtitleFormatOfName(args[++i]);
            if (subtitles == SubtitleFormat::None) return Usage(), 2;
        } else if (std::strncmp(args[i], "--", 2) == 0) {
            return Usage(), 2;
        } else {
            inputs.push_back(args[i]);
        }
    }
    const std::optional<AudioFormat> format = AudioFormatOfPath(output);
    if (inputs.empty() || !format) return Usage(), 2;

    const bool folder = chapters || inputs.size() > 1;
    const std::string base = folder ? output.substr(0, output.rfind('.')) : output;
    // The folder of several inputs; a split export makes its own folder.
    const bool several = inputs.size() > 1;
    if (several && !MakeFolder(base)) return 1;
    const bool withReadings = choices.autoKanji || choices.pronounce;
    const DocumentRenderer::AidsMaker aids =
        withReadings ? DocumentRenderer::AidsMaker([&](std::string_view run) {
            return AutomaticReadings(run, engine.Words(), &analyzer.Get(), choices, &latin);
        })
                     : DocumentRenderer::AidsMaker();
    const bool tell = ::isatty(STDERR_FILENO) != 0;
    CatchStopSignals();
    const FileStamp dictionaryStamp = StampOfFile(dictionary.path.c_str());
    for (const std::string& input : inputs) {
        ExportRequest request;
        if (!ReadFile(input, &request.text)) return 1;
        request.name = input == "-" ? "標準入力" : input;
        request.format = *format;
        request.split = chapters;
        request.subtitles = subtitles;
        request.output =
            !folder ? output
            : chapters && inputs.size() > 1
                ? base + "/" + Stem(input)
                : (chapters ? base : base + "/" + Stem(input) + AudioFormatExtension(*format));
        for (const std::string& path : ExportPaths(request)) {
            const FileStamp stamp = StampOfFile(path.c_str());
            if (stamp.exists && dictionaryStamp.exists && stamp.device == dictionaryStamp.device &&
                stamp.inode == dictionaryStamp.inode) {
                std::fprintf(stderr,
                             "murmo: %s は使っている辞書ファイルなので、書き出し先にできません\n",
                             path.c_str());
                return 1;
            }
        }
        int shownPercent = -1;
        const ExportOutcome outcome =
            ExportAudio(request, engine.Words(), engine.Interval(), aids,
                        [&](const std::string& chapter, double done) {
                            const int percent = static_cast<int>(done * 100);
                            if (tell && percent != shownPercent) {
                                shownPercent = percent;
                                std::fprintf(stderr, "\r\033[K%s %s%s%d%%", request.name.c_str(),
                                             chapter.c_str(), chapter.empty() ? "" : " ", percent);
                            }
                            return g_stopSignal == 0;
                        });
        if (tell) std::fputs("\r\033[K", stderr);
        if (outcome.status == ExportOutcome::Cancelled) {
            std::fprintf(stderr, "murmo: %s の書き出しを中断しました\n", request.name.c_str());
            return 128 + g_stopSignal;
        }
        if (outcome.status != ExportOutcome::Done) {
            std::fprintf(stderr, "murmo: %s に書き込めません: %s\n", outcome.path.c_str(),
                         outcome.cause.c_str());
            return 1;
        }
        if (const std::string note = latin.TakeNotice(); !note.empty())
            std::fprintf(stderr, "murmo: %s\n", note.c_str());
    }
    return 0;
}
