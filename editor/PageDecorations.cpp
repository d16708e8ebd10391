#include "editor/PageDecorations.h"

#include <algorithm>

#include "framework/DC.h"

namespace {
std::function<QDateTime()> g_clock;
}

PrintTimestamp& ThePrintTimestamp() {
    static PrintTimestamp timestamp{};
    return timestamp;
}

void SetPrintClock(std::function<QDateTime()> clock) {
    g_clock = std::move(clock);
}

void ReadPrintTimestamp() {
    const QDateTime now = g_clock ? g_clock() : QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    ThePrintTimestamp() = {date.year(), date.month(),  date.day(),
                           time.hour(), time.minute(), time.second()};
}

QString FormatPrintDate(const PrintTimestamp& t) {
    return QString::asprintf("%02d/%02d/%02d %02d:%02d:%d", t.year % 100, t.month, t.day, t.hour,
                             t.minute, t.second);
}

QString FormatPageNumber(unsigned page) {
    return QString::asprintf("%c%d%c", '-', static_cast<int>(page), '-');
}

int PageMargin(int h) {
    return h + 2 * (h / 4);
}

CRect DecoratedPageRect(const CRect& page, const CRect& paperMargins, int h) {
    const int m = PageMargin(h);
    auto in = [m](int margin) { return std::max(0, m - margin); };
    CRect r{page.left + in(paperMargins.left), page.top + in(paperMargins.top),
            page.right - in(paperMargins.right), page.bottom - in(paperMargins.bottom)};
    // A page too small for the margins keeps what it has.
    if (r.right <= r.left || r.bottom <= r.top) return page;
    return r;
}

CRect PageBodyRect(const CRect& page, int h) {
    const int m = PageMargin(h);
    return {page.left + m, page.top + m, page.right, page.bottom - m};
}

int DateLeft(const CDC& dc, const CRect& page, const QString& date) {
    // A date wider than the offset would run past the printable area and be cut at the
    // paper's edge: it moves left by what it overflows, never past the left edge.
    const int left = page.right - kDateOffsetFromRight;
    const int overflow = left + dc.GetTextExtent(date) - page.right;
    return std::max(page.left, overflow > 0 ? left - overflow : left);
}

void DrawPageHeader(CDC& dc, const CRect& page, const QString& title, const PrintTimestamp& time,
                    const PageItems& items) {
    if (items.fileName) dc.TextOut(page.left, page.top, title);
    if (items.date) {
        const QString date = FormatPrintDate(time);
        dc.TextOut(DateLeft(dc, page, date), page.top, date);
    }
}

void DrawPageFooter(CDC& dc, const CRect& page, int h, unsigned pageNumber,
                    const PageItems& items) {
    // From the middle of the page: page.right / 2 on a page that starts at the left edge.
    if (items.pageNumber)
        dc.TextOut(page.left + (page.right - page.left) / 2, page.bottom - h,
                   FormatPageNumber(pageNumber));
}
