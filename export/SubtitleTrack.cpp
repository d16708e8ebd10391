#include "export/SubtitleTrack.h"

#include <algorithm>
#include <cstdio>

#include "core/Cp932.h"
#include "export/Chapters.h"

namespace {

constexpr int kRate = 8000;

bool IsSentenceEnd(unsigned c) {
    return c == 0x8142 || c == 0x8149 || c == 0x8148 || c == '!' || c == '?';  // 。！？
}
bool IsClosing(unsigned c) {
    return c == 0x8176 || c == 0x8178 || c == 0x816A || c == 0x8174;  // 」』）》
}

std::string Clock(int64_t frame, char separator, bool hours) {
    const int64_t ms = frame * 1000 / kRate;
    char text[40];
    if (hours)
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld%c%03lld",
                      static_cast<long long>(ms / 3600000), static_cast<long long>(ms / 60000 % 60),
                      static_cast<long long>(ms / 1000 % 60), separator,
                      static_cast<long long>(ms % 1000));
    else  // LRC: [mm:ss.xx], minutes unbounded
        std::snprintf(text, sizeof text, "%02lld:%02lld.%02lld", static_cast<long long>(ms / 60000),
                      static_cast<long long>(ms / 1000 % 60),
                      static_cast<long long>(ms % 1000 / 10));
    return text;
}

}  // namespace

SubtitleFormat SubtitleFormatOfName(std::string_view name) {
    if (name == "srt") return SubtitleFormat::Srt;
    if (name == "lrc") return SubtitleFormat::Lrc;
    if (name == "vtt") return SubtitleFormat::Vtt;
    return SubtitleFormat::None;
}

const char* SubtitleExtension(SubtitleFormat format) {
    switch (format) {
        case SubtitleFormat::Srt:
            return ".srt";
        case SubtitleFormat::Lrc:
            return ".lrc";
        case SubtitleFormat::Vtt:
            return ".vtt";
        case SubtitleFormat::None:
            break;
    }
    return "";
}

SubtitleTrack::SubtitleTrack(std::string_view text) : m_text(text) {
    const auto* t = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    for (size_t p = 0; p < n;) {
        const size_t length = p + 1 < n && cp932::IsLeadByte(t[p]) ? 2 : 1;
        const unsigned c = length == 2 ? (unsigned(t[p]) << 8 | t[p + 1]) : t[p];
        p += length;
        if (c == '\n') {
            m_ends.push_back(p);
        } else if (IsSentenceEnd(c)) {
            while (p < n) {
                const size_t l = p + 1 < n && cp932::IsLeadByte(t[p]) ? 2 : 1;
                const unsigned d = l == 2 ? (unsigned(t[p]) << 8 | t[p + 1]) : t[p];
                if (!IsClosing(d) && !IsSentenceEnd(d)) break;
                p += l;
            }
            m_ends.push_back(p);
        }
    }
    if (m_ends.empty() || m_ends.back() != n) m_ends.push_back(n);
}

void SubtitleTrack::OnStep(const RenderedStep& step) {
    if (!step.sounds) return;
    // The sentence the step speaks in; a step that begins a later sentence starts its cue.
    while (m_next < m_ends.size() && m_ends[m_next] <= step.start) ++m_next;
    if (m_next >= m_ends.size()) return;
    const size_t start = m_next == 0 ? 0 : m_ends[m_next - 1];
    if (!m_starts.empty() && m_starts.back() == start) return;
    const std::string plain =
        PlainLine(cp932::FromCp932ToUtf8(m_text.substr(start, m_ends[m_next] - start)));
    if (plain.empty()) return;
    if (!m_cues.empty()) m_cues.back().end = step.frame;
    m_cues.push_back({step.frame, step.frame, plain});
    m_starts.push_back(start);
}

std::vector<SubtitleCue> SubtitleTrack::Cues(int64_t endFrame) const {
    std::vector<SubtitleCue> cues = m_cues;
    if (!cues.empty()) cues.back().end = std::max(endFrame, cues.back().start);
    return cues;
}

std::string SubtitleTrack::Format(SubtitleFormat format, int64_t endFrame) const {
    const std::vector<SubtitleCue> cues = Cues(endFrame);
    std::string out;
    if (format == SubtitleFormat::Vtt) out += "WEBVTT\n\n";
    for (size_t i = 0; i < cues.size(); ++i) {
        const SubtitleCue& cue = cues[i];
        switch (format) {
            case SubtitleFormat::Srt:
                out += std::to_string(i + 1) + "\n" + Clock(cue.start, ',', true) + " --> " +
                       Clock(cue.end, ',', true) + "\n" + cue.text + "\n\n";
                break;
            case SubtitleFormat::Vtt:
                out += Clock(cue.start, '.', true) + " --> " + Clock(cue.end, '.', true) + "\n" +
                       cue.text + "\n\n";
                break;
            case SubtitleFormat::Lrc:
                out += "[" + Clock(cue.start, '.', false) + "]" + cue.text + "\n";
                break;
            case SubtitleFormat::None:
                break;
        }
    }
    return out;
}
