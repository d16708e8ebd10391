#include "export/AudioExport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/File.h"
#include "core/SystemReason.h"
#include "export/Chapters.h"
#include "export/EncodingThreads.h"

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

// The subtitles beside a sound file.
std::string SubtitlePath(const ExportRequest& request, const std::string& audio) {
    return WithoutExtension(audio) + SubtitleExtension(request.subtitles);
}

// Every file of the export in order: each sound file and its subtitles, then the playlist.
std::vector<std::string> AllPaths(const ExportRequest& request, const DocumentTitle& title,
                                  const std::vector<std::string>& audioPaths) {
    std::vector<std::string> paths;
    for (const std::string& audio : audioPaths) {
        paths.push_back(audio);
        if (request.subtitles != SubtitleFormat::None)
            paths.push_back(SubtitlePath(request, audio));
    }
    if (request.split) paths.push_back(PlaylistPath(request, title));
    return paths;
}

// The folders made for an export, removed again (those left empty) when it ends in nothing.
class FoldersMade {
public:
    // Makes folder and the folders above it that are missing; false with errno.
    bool Make(const std::string& folder) { return MakeFolders(folder, 0777, &m_made); }
    void Remove() {
        for (auto made = m_made.rbegin(); made != m_made.rend(); ++made) ::rmdir(made->c_str());
        m_made.clear();
    }

private:
    std::vector<std::string> m_made;
};

// The files an export replaces, kept under hidden names (hard links) until every new file
// is in place, and put back if one of them cannot be.
class OldFiles {
public:
    ~OldFiles() { Drop(); }
    void Keep(const std::string& path) {
        struct stat st {};
        Old old{path, {}, ::lstat(path.c_str(), &st) == 0};
        if (old.existed) {
            const size_t slash = path.rfind('/');
            const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
            for (int attempt = 0; attempt < 100 && old.kept.empty(); ++attempt) {
                std::string kept = folder + "." + Basename(path) + ".old-" + RandomSuffix();
                if (::link(path.c_str(), kept.c_str()) == 0)
                    old.kept = kept;
                else if (errno != EEXIST)
                    break;  // no links here: replaced without a way back
            }
        }
        m_old.push_back(old);
    }
    // path now holds its new file.
    void Placed(const std::string& path) {
        for (Old& old : m_old)
            if (old.path == path) old.placed = true;
    }
    // The new files that took a place go, the old files come back.
    void Restore() {
        for (Old& old : m_old) {
            if (!old.placed) continue;
            if (!old.kept.empty()) {
                if (::rename(old.kept.c_str(), old.path.c_str()) == 0) old.kept.clear();
            } else if (!old.existed) {
                ::unlink(old.path.c_str());
            }
            old.placed = false;
        }
        Drop();
    }
    // The old files are no longer needed.
    void Drop() {
        for (Old& old : m_old)
            if (!old.kept.empty()) ::unlink(old.kept.c_str());
        m_old.clear();
    }

private:
    struct Old {
        std::string path;
        std::string kept;  // the hard link to the old file, empty: none
        bool existed = false;
        bool placed = false;
    };
    std::vector<Old> m_old;
};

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
    return AllPaths(request, title, AudioPaths(request, PartsOf(request.text, title.title)));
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
    FoldersMade folders;
    // The writers outlive the threads that encode into them (declared first).
    std::vector<std::unique_ptr<SoundFileWriter>> writers;
    std::unique_ptr<EncodingThreads> threads;
    // Nothing is left: the threads stopped, the new files gone, then the new folders.
    auto leaveNothing = [&] {
        threads.reset();
        writers.clear();
        folders.Remove();
    };
    auto fail = [&](const std::string& path, const std::string& cause) {
        outcome.status = ExportOutcome::Failed;
        outcome.path = path;
        outcome.cause = cause;
        outcome.files.clear();
        leaveNothing();
        return outcome;
    };
    auto cancelled = [&] {
        outcome.status = ExportOutcome::Cancelled;
        leaveNothing();
        return outcome;
    };
    // A folder where a file is to go is found before any work is done.
    for (const std::string& path : AllPaths(request, title, audioPaths))
        if (struct stat st{}; ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return fail(path, SystemReason(EISDIR));
    if (request.split && !folders.Make(request.output))
        return fail(request.output, SystemReason(errno));

    // How far each render is: read up to which byte, to which frame, and encoded how far.
    struct Render {
        size_t scoredBytes = 0;
        int64_t scoredFrames = 0;
        int file = -1;
        std::vector<ChapterMark> chapters;  // the marks of a file of the whole
    };
    std::vector<Render> state(renders.size());
    const double total = request.text.empty() ? 1.0 : static_cast<double>(request.text.size());
    auto report = [&]() -> bool {
        if (!progress) return true;
        double done = 0;
        std::string chapter;
        bool found = false;
        for (size_t r = 0; r < renders.size(); ++r) {
            const Render& s = state[r];
            const bool finished = s.file >= 0 && threads->Finished(s.file);
            const int64_t encoded = s.file >= 0 ? threads->Encoded(s.file) : 0;
            const size_t bytes = renders[r].end - renders[r].begin;
            done += finished ? static_cast<double>(bytes)
                             : static_cast<double>(s.scoredBytes) *
                                   std::min(1.0, static_cast<double>(encoded) /
                                                     static_cast<double>(
                                                         std::max<int64_t>(1, s.scoredFrames)));
            if (found || finished) continue;
            // The chapter being encoded: the first file not finished, and in a file of the
            // whole, the last mark it has reached.
            found = true;
            if (request.split) chapter = renders[r].title;
            for (const ChapterMark& mark : s.chapters)
                if (mark.frame <= encoded) chapter = mark.title;
        }
        return progress(chapter, std::min(1.0, done / total));
    };
    threads = std::make_unique<EncodingThreads>(request.threads, report);
    auto stopped = [&] {
        const int failed = threads->FailedFile();
        if (failed >= 0)
            return fail(audioPaths[static_cast<size_t>(failed)],
                        writers[static_cast<size_t>(failed)]->Cause());
        return cancelled();
    };
    struct Beside {
        std::string path;
        std::string content;
    };
    std::vector<Beside> besides;  // subtitles and the playlist, written once the sound is
    DocumentRenderer renderer(words, intervalMs, aids);
    for (size_t r = 0; r < renders.size(); ++r) {
        const Part& part = renders[r];
        Render& s = state[r];
        const std::string_view text =
            std::string_view(request.text).substr(part.begin, part.end - part.begin);
        writers.push_back(std::make_unique<SoundFileWriter>());
        SoundFileWriter& writer = *writers.back();
        if (!writer.Open(audioPaths[r], request.format)) return fail(audioPaths[r], writer.Cause());
        if (!report()) return cancelled();
        s.file = threads->Start(writer);
        if (s.file < 0) return stopped();
        AudioTags tags;
        tags.title = request.split ? part.title : title.title;
        tags.artist = title.author;
        SubtitleTrack subtitles(text);
        size_t nextMark = 0;
        auto onStep = [&](const RenderedStep& step) {
            if (request.subtitles != SubtitleFormat::None) subtitles.OnStep(step);
            // A chapter begins at the first step of its text.
            while (marks && nextMark < parts.size() && parts[nextMark].begin <= step.start) {
                s.chapters.push_back({nextMark == 0 ? 0 : step.frame, parts[nextMark].title});
                ++nextMark;
            }
        };
        auto onEvent = [&](const SoundEvent& event) {
            s.scoredFrames = event.frame;
            return threads->Add(s.file, event);
        };
        auto onProgress = [&](size_t done) {
            s.scoredBytes = done;
            return report();
        };
        switch (renderer.Score(text, onEvent, onStep, onProgress)) {
            case DocumentRenderer::Result::Cancelled:
                return cancelled();
            case DocumentRenderer::Result::SinkFailed:
                return stopped();
            case DocumentRenderer::Result::Done:
                break;
        }
        // Chapters with no sound of their own still get their marks, at the end.
        while (marks && nextMark < parts.size())
            s.chapters.push_back({renderer.Frames(), parts[nextMark++].title});
        s.scoredBytes = text.size();
        s.scoredFrames = renderer.Frames();
        tags.chapters = s.chapters;
        if (!threads->End(s.file, renderer.Frames(), tags)) return stopped();
        if (request.subtitles != SubtitleFormat::None)
            besides.push_back({SubtitlePath(request, audioPaths[r]),
                               subtitles.Format(request.subtitles, renderer.Frames())});
        outcome.files.push_back({audioPaths[r], renderer.Frames()});
        outcome.frames += renderer.Frames();
    }
    if (!threads->Wait()) return stopped();
    if (!report()) return cancelled();
    if (request.split) {
        std::string playlist = "#EXTM3U\n";
        if (!title.title.empty()) playlist += "#PLAYLIST:" + title.title + "\n";
        for (size_t i = 0; i < outcome.files.size(); ++i)
            playlist += "#EXTINF:" + std::to_string((outcome.files[i].frames + kRate / 2) / kRate) +
                        "," + (title.author.empty() ? "" : title.author + " - ") +
                        renders[i].title + "\n" + Basename(outcome.files[i].path) + "\n";
        besides.push_back({PlaylistPath(request, title), playlist});
    }
    // Every file is complete: now they replace what was there, the old ones kept aside
    // until all are in place.
    OldFiles old;
    for (const ExportedFile& file : outcome.files) old.Keep(file.path);
    for (const Beside& beside : besides) old.Keep(beside.path);
    for (size_t i = 0; i < writers.size(); ++i) {
        if (!writers[i]->Publish()) {
            const std::string cause = writers[i]->Cause();
            old.Restore();
            return fail(outcome.files[i].path, cause);
        }
        old.Placed(outcome.files[i].path);
    }
    std::vector<ExportedFile> files = outcome.files;
    for (const Beside& beside : besides) {
        if (const int error =
                WriteWholeFile(beside.path.c_str(), beside.content.data(), beside.content.size());
            error != 0) {
            old.Restore();
            return fail(beside.path, SystemReason(error));
        }
        old.Placed(beside.path);
        files.push_back({beside.path, 0});
    }
    old.Drop();
    outcome.files = files;
    return outcome;
}
