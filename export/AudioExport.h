#pragma once
// A document exported as sound files: the whole of it (DocumentRenderer) in one file with
// its chapters marked, or one file per chapter (NN 見出し.ext) in a folder with an M3U8
// playlist; the title and author tagged; subtitles beside each file when asked for. The
// files are finished beside their names first and replace what was there only when every
// one of them is complete: a failure or a cancel leaves nothing of the export behind, and
// the old files are back if the new ones cannot all take their places. The folder of a
// split export is made when missing (and removed again when the export leaves nothing).
// The document is read on the caller's thread; the files are encoded on threads of their
// own, the chapters of a split export several at once.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dictionary/WordTable.h"
#include "export/DocumentRenderer.h"
#include "export/SoundFileWriter.h"
#include "export/SubtitleTrack.h"

struct ExportRequest {
    std::string text;    // the document, code page 932
    std::string name;    // its file name (UTF-8), the title when it has no Aozora header
    std::string output;  // the sound file; with split, the folder of the chapters' files
    AudioFormat format = AudioFormat::Wav;
    bool split = false;
    SubtitleFormat subtitles = SubtitleFormat::None;
    unsigned threads = 0;  // files encoded at once (the chapters of a split); 0: one per core
};

struct ExportedFile {
    std::string path;
    int64_t frames = 0;  // its length in frames of 8000 Hz
};

struct ExportOutcome {
    enum Status { Done, Cancelled, Failed } status = Done;
    std::string path;                 // Failed: the file that could not be read or written
    std::string cause;                // Failed: why, in Japanese (without the closing 。)
    std::vector<ExportedFile> files;  // Done: every file written, the playlist last
    int64_t frames = 0;               // Done: the total length of the sound
};

// Told the chapter being rendered (UTF-8, empty for none) and the part of the document
// done (0 to 1); false cancels.
using ExportProgress = std::function<bool(const std::string& chapter, double done)>;

// The files that ExportAudio would write for request, in order (to ask before replacing).
std::vector<std::string> ExportPaths(const ExportRequest& request);

ExportOutcome ExportAudio(const ExportRequest& request, const WordTable& words, int32_t intervalMs,
                          const DocumentRenderer::AidsMaker& aids,
                          const ExportProgress& progress = {});

// h:mm:ss of frames of 8000 Hz.
std::string ExportLength(int64_t frames);
