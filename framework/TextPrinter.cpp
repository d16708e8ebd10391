#include "framework/TextPrinter.h"

#include <algorithm>

#include "framework/DC.h"

TextPageLayout MeasureTextLayout(const CDC& dc) {
    const TEXTMETRIC tm = dc.GetTextMetrics();
    return {std::max(1, tm.tmHeight + tm.tmExternalLeading), std::max(1, 8 * tm.tmAveCharWidth)};
}

namespace {

// Characters a wrapped line may not begin with: closing brackets and quotes, the
// punctuation that follows what it belongs to, the iteration and prolonged sound marks
// and the small kana, full and half width.
const QString& NoLineStart() {
    static const QString chars = QStringLiteral(
        "、。，．・：；？！゛゜ヽヾゝゞ々ー‐〜）〕］｝〉》」』】’”"
        "ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
        "｡｣､･ｰｧｨｩｪｫｬｭｮｯﾞﾟ,.:;?!)]}");
    return chars;
}

// Characters a wrapped line may not end with: opening brackets and quotes.
const QString& NoLineEnd() {
    static const QString chars = QStringLiteral("（〔［｛〈《「『【‘“｢([{");
    return chars;
}

}  // namespace

int KinsokuBreak(const QString& text, int lineStart, int breakAt) {
    const int size = static_cast<int>(text.size());
    if (breakAt <= lineStart || breakAt >= size) return breakAt;
    auto fits = [&](int b) {
        return !NoLineStart().contains(text[b]) && !NoLineEnd().contains(text[b - 1]) &&
               !text[b].isLowSurrogate();
    };
    // The characters that may not stay behind move to the next line with the one before
    // them; a line that would be left empty keeps its break where it was.
    for (int b = breakAt; b > lineStart; --b)
        if (fits(b)) return b;
    return breakAt;
}

namespace {

// Prints one line of the page from pos and returns where the next one starts. A line
// that does not fit ends before the character that would cross the right edge, but it
// always holds at least one character.
int PrintLine(CDC& dc, const QString& text, int pos, const CRect& rect, int y,
              const TextPageLayout& layout, bool wrap) {
    const int size = static_cast<int>(text.size());
    int lineEnd = static_cast<int>(text.indexOf(QLatin1Char('\n'), pos));
    if (lineEnd < 0) lineEnd = size;
    // Text between tabs is drawn and measured as one run, as the device places it.
    int runStart = pos;
    int runX = rect.left;
    int i = pos;
    for (; i < lineEnd; ++i) {
        const bool tab = text[i] == QLatin1Char('\t');
        if (!tab && !wrap) continue;
        const int runEnd = tab ? i : i + 1;
        const int runRight = runX + dc.GetTextExtent(text.mid(runStart, runEnd - runStart));
        const int next =
            tab ? rect.left + ((runRight - rect.left) / layout.tabWidth + 1) * layout.tabWidth
                : runRight;
        if (wrap && next > rect.right && i > pos) {
            // Text before a tab is drawn already: the break moves back no further.
            i = KinsokuBreak(text, runStart, i);
            break;
        }
        if (tab) {
            if (i > runStart) dc.TextOut(runX, y, text.mid(runStart, i - runStart));
            runStart = i + 1;
            runX = next;
        }
    }
    if (i > runStart) dc.TextOut(runX, y, text.mid(runStart, i - runStart));
    if (i < lineEnd) return i;
    return lineEnd < size ? lineEnd + 1 : size;
}

}  // namespace

int PrintInsideRect(CDC& dc, const QString& text, int start, const CRect& rect, bool wrap) {
    const TextPageLayout layout = MeasureTextLayout(dc);
    const int size = static_cast<int>(text.size());
    if (!wrap) dc.SetClipColumns(rect.left, rect.right);
    int pos = std::clamp(start, 0, size);
    int y = rect.top;
    bool first = true;
    while (pos < size && (first || y + layout.lineHeight <= rect.bottom)) {
        pos = PrintLine(dc, text, pos, rect, y, layout, wrap);
        y += layout.lineHeight;
        first = false;
    }
    if (!wrap) dc.SetClipColumns(0, 0);
    return pos;
}

unsigned PageOfOffset(const std::vector<int>& pageStarts, int offset) {
    size_t n = 1;
    while (n < pageStarts.size() && pageStarts[n] <= offset) ++n;
    return static_cast<unsigned>(n);
}
