#include "export/AudioExport.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "core/File.h"
#include "core/SystemReason.h"
#include "export/Chapters.h"

namespace {

constexpr int kRate = 8000;

// A chapter's title as a file name: no folder separators or control characters, not
// hidden, not too long for a file system's 255 bytes.
std::string FileNamePart(const std::string& title) {
    std::string out;
    for (char c : title) {
        const auto u = static_cast<unsigned char>(c);
        out += (c == '/' || u < 0x20 || c == 0x7F) ? '_' : c;
    }
    while (!out.empty() && out[0] == '.') out.erase(0, 1);
    if (out.size() > 180) {
        size_t cut = 180;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out;
}

struct Part {
    size_t begin;
    size_t end;
    std::string title;
};

// The parts of the document: its chapters (the text before the first one is a part of its
// own, named by the document's title), or the whole.
std::vector<Part> PartsOf(const std::string& text, const std::string& title) {
    const std::vector<Chapter> chapters = FindChapters(text);
    std::vector<Part> parts;
    if (chapters.empty() || chapters.front().offset > 0)
        parts.push_back({0, chapters.empty() ? text.size() : chapters.front().offset, title});
    for (size_t i = 0; i < chapters.size(); ++i)
        parts.push_back({chapters[i].offset,
                         i + 1 < chapters.size() ? chapters[i + 1].offset : text.size(),
                         chapters[i].title});
    return parts;
}

std::string Folder(const std::string& path) {
    return path.empty() || path.back() == '/' ? path : path + "/";
}

std::string WithoutExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash)
               ? path
               : path.substr(0, dot);
}

std::vector<std::string> AudioPaths(const ExportRequest& request, const std::vector<Part>& parts) {
    if (!request.split) return {request.output};
    std::vector<std::string> paths;
    const int width = parts.size() > 99 ? 3 : 2;
    for (size_t i = 0; i < parts.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%0*zu ", width, i + 1);
        paths.push_back(Folder(request.output) + number + FileNamePart(parts[i].title) +
                        AudioFormatExtension(request.format));
    }
    return paths;
}

std::string PlaylistPath(const ExportRequest& request, const DocumentTitle& title) {
    return Folder(request.output) + FileNamePart(title.title.empty() ? "playlist" : title.title) +
           ".m3u8";
}

std::string Basename(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ExportLength(int64_t frames) {
    const int64_t seconds = (frames + kRate / 2) / kRate;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

std::vector<std::string> ExportPaths(const ExportRequest& request) {
    const DocumentTitle title = TitleOfDocument(request.text, request.name);
    const std::vector<Part> parts = PartsOf(request.text, title.title);
    std::vector<std::string> paths;
    for (const std::string& audio : AudioPaths(request, parts)) {
        paths.push_back(audio);
        if (request.subtitles != SubtitleFormat::None)
            paths.push_back(WithoutExtension(audio) + SubtitleExtension(request.subtitles));
    }
    if (request.split) paths.push_back(PlaylistPath(request, title));
    return paths;
}

ExportOutcome ExportAudio(const ExportRequest& request, const WordTable& words, int32_t intervalMs,
                          const DocumentRenderer::AidsMaker& aids, const ExportProgress& progress) {
    const DocumentTitle title = TitleOfDocument(request.text, request.name);
    const std::vector<Part> parts = PartsOf(request.text, title.title);
    const std::vector<std::string> audioPaths = AudioPaths(request, parts);
    const bool marks = !request.split && parts.size() > 1;
    // The files of a split export, one render each; one render of the whole otherwise.
    std::vector<Part> renders =
        request.split ? parts : std::vector<Part>{{0, request.text.size(), ""}};

    ExportOutcome outcome;
    auto fail = [&](const std::string& path, const std::string& cause) {
        outcome.status = ExportOutcome::Failed;
        outcome.path = path;
        outcome.cause = cause;
        outcome.files.clear();
        return outcome;
    };
    std::vector<std::unique_ptr<SoundFileWriter>> writers;
    struct Beside {
        std::string path;
        std::string content;
    };
    std::vector<Beside> besides;  // subtitles and the playlist, written once the sound is
    DocumentRenderer renderer(words, intervalMs, aids);
    const double total = request.text.empty() ? 1.0 : static_cast<double>(request.text.size());
    for (size_t r = 0; r < renders.size(); ++r) {
        const Part& part = renders[r];
        const std::string_view text =
            std::string_view(request.text).substr(part.begin, part.end - part.begin);
        auto writer = std::make_unique<SoundFileWriter>();
        if (!writer->Open(audioPaths[r], request.format))
            return fail(audioPaths[r], writer->Cause());
        AudioTags tags;
        tags.title = request.split ? part.title : title.title;
        tags.artist = title.author;
        SubtitleTrack subtitles(text);
        size_t nextMark = 0;
        std::string chapterNow = request.split ? part.title : (marks ? parts[0].title : "");
        auto onStep = [&](const RenderedStep& step) {
            if (request.subtitles != SubtitleFormat::None) subtitles.OnStep(step);
            // A chapter begins at the first step of its text.
            while (marks && nextMark < parts.size() && parts[nextMark].begin <= step.start) {
                tags.chapters.push_back({nextMark == 0 ? 0 : step.frame, parts[nextMark].title});
                chapterNow = parts[nextMark].title;
                ++nextMark;
            }
        };
        auto onPcm = [&](const uint8_t* pcm, size_t count) { return writer->Write(pcm, count); };
        auto onProgress = [&](size_t done) {
            return !progress || progress(chapterNow, (part.begin + done) / total);
        };
        if (progress && !progress(chapterNow, part.begin / total)) {
            outcome.status = ExportOutcome::Cancelled;
            return outcome;
        }
        switch (renderer.Render(text, onPcm, onStep, onProgress)) {
            case DocumentRenderer::Result::Cancelled:
                outcome.status = ExportOutcome::Cancelled;
                return outcome;
            case DocumentRenderer::Result::SinkFailed:
                return fail(audioPaths[r], writer->Cause());
            case DocumentRenderer::Result::Done:
                break;
        }
        // Chapters with no sound of their own still get their marks, at the end.
        while (marks && nextMark < parts.size())
            tags.chapters.push_back({renderer.Frames(), parts[nextMark++].title});
        if (!writer->Finish(tags)) return fail(audioPaths[r], writer->Cause());
        if (request.subtitles != SubtitleFormat::None)
            besides.push_back(
                {WithoutExtension(audioPaths[r]) + SubtitleExtension(request.subtitles),
                 subtitles.Format(request.subtitles, renderer.Frames())});
        outcome.files.push_back({audioPaths[r], renderer.Frames()});
        outcome.frames += renderer.Frames();
        writers.push_back(std::move(writer));
    }
    if (request.split) {
        std::string playlist = "#EXTM3U\n";
        if (!title.title.empty()) playlist += "#PLAYLIST:" + title.title + "\n";
        for (size_t i = 0; i < outcome.files.size(); ++i)
            playlist += "#EXTINF:" + std::to_string((outcome.files[i].frames + kRate / 2) / kRate) +
                        "," + (title.author.empty() ? "" : title.author + " - ") +
                        renders[i].title + "\n" + Basename(outcome.files[i].path) + "\n";
        besides.push_back({PlaylistPath(request, title), playlist});
    }
    // Every file is complete: now they replace what was there.
    for (size_t i = 0; i < writers.size(); ++i)
        if (!writers[i]->Publish()) return fail(outcome.files[i].path, writers[i]->Cause());
    std::vector<ExportedFile> files = outcome.files;
    for (const Beside& beside : besides) {
        if (const int error =
                WriteWholeFile(beside.path.c_str(), beside.content.data(), beside.content.size());
            error != 0)
            return fail(beside.path, SystemReason(error));
        files.push_back({beside.path, 0});
    }
    outcome.files = files;
    return outcome;
}
