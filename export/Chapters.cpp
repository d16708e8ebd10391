#include "export/Chapters.h"

#include <algorithm>

#include "core/Cp932.h"

namespace {

constexpr std::string_view kNoteOpen = "［＃";
constexpr std::string_view kQuoteOpen = "「";
constexpr std::string_view kQuoteClose = "」は";
constexpr std::string_view kNoteClose = "］";
constexpr std::string_view kPageBreak = "［＃改ページ］";
constexpr std::string_view kHeadingKinds[] = {"大見出し", "中見出し"};
constexpr std::string_view kKanjiDigits[] = {"〇", "一", "二", "三", "四", "五", "六",
                                             "七", "八", "九", "十", "百", "千", "零"};
constexpr std::string_view kChapterUnits[] = {"章", "話", "節", "部", "回", "幕", "編", "巻"};

struct Line {
    size_t offset;
    std::string utf8;
};

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Takes one of words from the front of s.
template <size_t N>
bool TakeOne(std::string_view& s, const std::string_view (&words)[N]) {
    for (std::string_view w : words)
        if (StartsWith(s, w)) {
            s.remove_prefix(w.size());
            return true;
        }
    return false;
}

// Takes a run of numerals (kanji, ASCII or full-width digits); false when there is none.
bool TakeNumber(std::string_view& s, bool kanjiOnly) {
    bool any = false;
    for (;;) {
        if (TakeOne(s, kKanjiDigits)) {
            any = true;
        } else if (!kanjiOnly && !s.empty() && s[0] >= '0' && s[0] <= '9') {
            s.remove_prefix(1);
            any = true;
        } else if (!kanjiOnly && s.size() >= 3 && StartsWith(s, "\xEF\xBC") &&
                   static_cast<unsigned char>(s[2]) >= 0x90 &&
                   static_cast<unsigned char>(s[2]) <= 0x99) {  // ０ to ９
            s.remove_prefix(3);
            any = true;
        } else {
            return any;
        }
    }
}

std::vector<Line> Lines(std::string_view text) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back({start, cp932::FromCp932ToUtf8(text.substr(start, end - start))});
        start = end + 1;
    }
    return lines;
}

// The title of a heading on the line, or false.
bool HeadingOf(const std::string& line, std::string* title) {
    for (std::string_view kind : kHeadingKinds) {
        // X［＃「X」は大見出し］
        const std::string tail =
            std::string(kQuoteClose) + std::string(kind) + std::string(kNoteClose);
        const size_t close = line.find(tail);
        if (close != std::string::npos) {
            const std::string open = std::string(kNoteOpen) + std::string(kQuoteOpen);
            const size_t at = line.rfind(open, close);
            if (at != std::string::npos) {
                *title = PlainLine(line.substr(at + open.size(), close - at - open.size()));
                return true;
            }
        }
        // ［＃大見出し］X［＃大見出し終わり］, ［＃ここから大見出し］ on a line of its own
        const std::string start =
            std::string(kNoteOpen) + std::string(kind) + std::string(kNoteClose);
        const size_t from = line.find(start);
        if (from != std::string::npos) {
            *title = PlainLine(line.substr(from));
            return true;
        }
    }
    return false;
}

bool IsTitleLine(const std::string& line, bool* bare) {
    const std::string plain = PlainLine(line);
    std::string_view s = plain;
    if (s.empty()) return false;
    if (StartsWith(s, "第")) {
        s.remove_prefix(std::string_view("第").size());
        if (!TakeNumber(s, false) || !TakeOne(s, kChapterUnits)) return false;
        *bare = false;
        // A title may follow after a space: 第三部　旅立ち
        return s.empty() || StartsWith(s, " ") || StartsWith(s, "　");
    }
    *bare = true;
    return TakeNumber(s, true) && s.empty();
}

}  // namespace

std::string PlainLine(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const std::string_view rest = utf8.substr(i);
        if (StartsWith(rest, kNoteOpen)) {
            int depth = 0;
            size_t j = i;
            for (; j < utf8.size(); ++j) {
                if (StartsWith(utf8.substr(j), "［")) ++depth;
                if (StartsWith(utf8.substr(j), "］") && --depth == 0) break;
            }
            if (j < utf8.size()) {
                i = j + kNoteClose.size();
                continue;
            }
        }
        if (StartsWith(rest, "《")) {
            const size_t close = utf8.find("》", i);
            if (close != std::string_view::npos) {
                i = close + std::string_view("》").size();
                continue;
            }
        }
        if (StartsWith(rest, "｜")) {
            i += std::string_view("｜").size();
            continue;
        }
        if (StartsWith(rest, "※［＃")) {
            i += std::string_view("※").size();
            continue;
        }
        out += utf8[i++];
    }
    auto trim = [](std::string& s) {
        for (;;) {
            if (!s.empty() &&
                (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
                s.pop_back();
            else if (s.size() >= 3 && s.compare(s.size() - 3, 3, "　") == 0)
                s.resize(s.size() - 3);
            else if (!s.empty() && (s[0] == ' ' || s[0] == '\t'))
                s.erase(0, 1);
            else if (StartsWith(s, "　"))
                s.erase(0, 3);
            else
                return;
        }
    };
    trim(out);
    return out;
}

std::vector<Chapter> FindChapters(std::string_view text) {
    const std::vector<Line> lines = Lines(text);
    std::vector<Chapter> chapters;
    bool breakPending = false;
    for (const Line& line : lines) {
        std::string title;
        const bool heading = HeadingOf(line.utf8, &title);
        if (heading && !title.empty()) {
            // A heading right after a page break names the chapter the break began.
            chapters.push_back({line.offset, title});
            breakPending = false;
            continue;
        }
        if (line.utf8.find(kPageBreak) != std::string::npos) {
            breakPending = true;
            continue;
        }
        if (breakPending && !PlainLine(line.utf8).empty()) {
            chapters.push_back({line.offset, PlainLine(line.utf8)});
            breakPending = false;
        }
    }
    if (!chapters.empty()) return chapters;

    std::vector<Chapter> bare;
    for (const Line& line : lines) {
        bool isBare = false;
        if (!IsTitleLine(line.utf8, &isBare)) continue;
        (isBare ? bare : chapters).push_back({line.offset, PlainLine(line.utf8)});
    }
    if (!chapters.empty()) return chapters;
    if (bare.size() >= 2) return bare;
    return {};
}

DocumentTitle TitleOfDocument(std::string_view text, const std::string& fileName) {
    const bool aozora = text.find(cp932::FromUtf8ToCp932("底本：")) != std::string_view::npos ||
                        text.find(cp932::FromUtf8ToCp932("［＃")) != std::string_view::npos ||
                        text.find(cp932::FromUtf8ToCp932("》")) != std::string_view::npos;
    if (aozora) {
        const std::vector<Line> lines = Lines(text.substr(0, std::min<size_t>(text.size(), 4096)));
        if (!lines.empty() && !PlainLine(lines[0].utf8).empty())
            return {PlainLine(lines[0].utf8), lines.size() > 1 ? PlainLine(lines[1].utf8) : ""};
    }
    std::string name = fileName;
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return {name, ""};
}
