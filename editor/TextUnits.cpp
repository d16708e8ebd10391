#include "editor/TextUnits.h"

#include <algorithm>
#include <vector>

namespace {

bool IsSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\r';
}

bool EndsSentence(QChar c) {
    return QStringView(u"。．！？!?｡").contains(c);
}

bool ClosesSentence(QChar c) {
    return QStringView(u"」』）)】〕〉》］]”’\"'｣").contains(c);
}

// The first character of the line at or before position.
int LineStart(QStringView text, int position) {
    const qsizetype at = position > 0 ? text.left(position).lastIndexOf(u'\n') : -1;
    return static_cast<int>(at + 1);
}

// The end of the line from start on (its '\n' or the text's end).
int LineEnd(QStringView text, int start) {
    const qsizetype at = text.indexOf(u'\n', start);
    return at < 0 ? static_cast<int>(text.size()) : static_cast<int>(at);
}

// The starts of the units in the line from start to end, in order.
std::vector<int> StartsInLine(QStringView text, int start, int end, TextUnit unit) {
    std::vector<int> starts;
    int i = start;
    while (i < end) {
        while (i < end && IsSpace(text.at(i))) ++i;
        if (i >= end) break;
        starts.push_back(i);
        if (unit == TextUnit::Paragraph) break;
        while (i < end && !EndsSentence(text.at(i))) ++i;
        while (i < end && (EndsSentence(text.at(i)) || ClosesSentence(text.at(i)))) ++i;
    }
    return starts;
}

}  // namespace

int NextUnitStart(QStringView text, int position, TextUnit unit) {
    const int length = static_cast<int>(text.size());
    position = std::clamp(position, 0, length);
    for (int line = LineStart(text, position); line < length;) {
        const int end = LineEnd(text, line);
        for (int start : StartsInLine(text, line, end, unit))
            if (start > position) return start;
        line = end + 1;
    }
    return length;
}

int UnitStartAtOrBefore(QStringView text, int position, TextUnit unit) {
    const int length = static_cast<int>(text.size());
    position = std::clamp(position, 0, length);
    for (int line = LineStart(text, position);;) {
        const std::vector<int> starts = StartsInLine(text, line, LineEnd(text, line), unit);
        for (auto it = starts.rbegin(); it != starts.rend(); ++it)
            if (*it <= position) return *it;
        if (line == 0) return -1;
        line = LineStart(text, line - 1);
    }
}
