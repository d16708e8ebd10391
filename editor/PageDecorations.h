#pragma once
// What the editor adds to every printed page: the header (document title at the top left,
// the date and time of the job 330 device units from the right edge), the footer (the
// page number 「-N-」 from the middle of the page) and the margins that keep the body clear
// of both, whether or not the items are printed.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

#include "framework/PrintInfo.h"

class CDC;

// The date and time of the current print or preview job, the same on every page.
struct PrintTimestamp {
    int32_t year;
    int32_t month;   // 1 to 12
    int32_t day;     // 1 to 31
    int32_t hour;    // 0 to 23
    int32_t minute;  // 0 to 59
    int32_t second;  // 0 to 59
};
PrintTimestamp& ThePrintTimestamp();

// Fills ThePrintTimestamp() from the local clock, or from the clock a test set.
void ReadPrintTimestamp();
void SetPrintClock(std::function<QDateTime()> clock);  // nullptr: the local clock

// "%02d/%02d/%02d %02d:%02d:%d": 22 April 1996, 15:22:07 gives 「96/04/22 15:22:7」.
QString FormatPrintDate(const PrintTimestamp& t);
// "%c%d%c" with '-': page 3 gives 「-3-」.
QString FormatPageNumber(unsigned page);

struct PageItems {
    bool fileName;
    bool date;
    bool pageNumber;
};

constexpr int kDateOffsetFromRight = 330;  // device units, whatever the resolution

// h + 2 × (h / 4), h being the header font's height without external leading.
int PageMargin(int h);
// The page the header, the body and the footer share: the printable area, moved in
// where it lies nearer than the margin to an edge of the paper (paperMargins: how far
// each of its edges lies from the paper's), so that nothing prints at the very edge of
// a paper that is printable to its edges.
CRect DecoratedPageRect(const CRect& page, const CRect& paperMargins, int h);
// The body's rectangle: page moved in by the margin on top, bottom and left.
CRect PageBodyRect(const CRect& page, int h);
// Where the date begins: kDateOffsetFromRight from the right edge, or further left by what
// it would overflow the printable area with the context's current font.
int DateLeft(const CDC& dc, const CRect& page, const QString& date);
void DrawPageHeader(CDC& dc, const CRect& page, const QString& title, const PrintTimestamp& time,
                    const PageItems& items);
void DrawPageFooter(CDC& dc, const CRect& page, int h, unsigned pageNumber, const PageItems& items);
