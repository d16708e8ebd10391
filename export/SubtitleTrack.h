#pragma once
// The subtitles of a rendered text: one cue per sentence (it ends after 。！？ and the
// closing brackets that follow, or at its line's end), its text as written with ruby and
// notes out, shown from the first sounding step of the sentence until the next cue, timed
// to the frame of the 8000 Hz render.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/DocumentRenderer.h"

enum class SubtitleFormat { None, Srt, Lrc, Vtt };

// The format of a name (srt, lrc, vtt), None for another.
SubtitleFormat SubtitleFormatOfName(std::string_view name);
const char* SubtitleExtension(SubtitleFormat format);  // with its dot

struct SubtitleCue {
    int64_t start;  // frames
    int64_t end;
    std::string text;  // UTF-8
};

class SubtitleTrack {
public:
    // text: what is rendered (code page 932); steps are given in its offsets.
    explicit SubtitleTrack(std::string_view text);

    void OnStep(const RenderedStep& step);
    // The cues, the last one ending at endFrame.
    std::vector<SubtitleCue> Cues(int64_t endFrame) const;
    // The file's content in format (UTF-8; WebVTT with its header).
    std::string Format(SubtitleFormat format, int64_t endFrame) const;

private:
    std::string_view m_text;
    std::vector<size_t> m_ends;  // the end of every sentence, ascending
    size_t m_next = 0;           // the first sentence no cue has begun
    std::vector<SubtitleCue> m_cues;
    std::vector<size_t> m_starts;  // the text offset of each cue's sentence
};
