#pragma once
// The layout of plain text on printed pages: whole lines from a start position down a
// rectangle, each as high as the font's height plus its external leading, tabs every
// eight average character widths, long lines broken at the right edge (or cut there).
#include <QString>
#include <vector>

#include "framework/PrintInfo.h"

class CDC;

struct TextPageLayout {
    int lineHeight;  // height + external leading of the selected font
    int tabWidth;    // eight average character widths
};
TextPageLayout MeasureTextLayout(const CDC& dc);

// Prints the text from position start inside rect with the font selected in dc, as many
// whole lines as fit (always at least one, so every page moves on), and returns the
// position where the next page starts: text.size() when the text ran out. Lines are
// separated by '\n'. With wrap, a line that is too wide continues on the next line;
// without, it is cut at rect.right. Nothing is drawn while dc's output is off.
int PrintInsideRect(CDC& dc, const QString& text, int start, const CRect& rect, bool wrap);

// Where a line broken before breakAt breaks so that the next line does not begin with a
// closing bracket, punctuation, a small kana or a prolonged sound mark and the line does
// not end with an opening bracket: breakAt or further back, never at lineStart (a line
// that cannot break well breaks at breakAt).
int KinsokuBreak(const QString& text, int lineStart, int breakAt);

// The page (counted from 1) that holds byte offset in a page-start table: the last page
// whose start is not beyond it.
unsigned PageOfOffset(const std::vector<int>& pageStarts, int offset);
