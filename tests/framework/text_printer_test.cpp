// The layout of text on printed pages, the device context's arithmetic and the page of
// an offset.
#include <gtest/gtest.h>

#include <QStringList>

#include "framework/DC.h"
#include "framework/TextPrinter.h"

namespace {

class TextPrinterTest : public testing::Test {
protected:
    CRecordingDC dc{300, 2400, 3300};
    TextPageLayout layout = MeasureTextLayout(dc);

    // A rectangle lines high (and a half, which must not hold another line).
    CRect Rect(int left, int top, int right, double lines) const {
        return {left, top, right, top + static_cast<int>(lines * layout.lineHeight)};
    }
};

TEST_F(TextPrinterTest, WholeLinesAsHighAsHeightPlusExternalLeading) {
    const TEXTMETRIC tm = dc.GetTextMetrics();
    ASSERT_EQ(layout.lineHeight, tm.tmHeight + tm.tmExternalLeading);
    QString text;
    for (int i = 0; i < 25; ++i) text += QStringLiteral("line %1\n").arg(i);
    const CRect rect = Rect(100, 200, 2000, 10.5);
    const int next = PrintInsideRect(dc, text, 0, rect, true);
    ASSERT_EQ(dc.texts.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dc.texts[i].text, QStringLiteral("line %1").arg(i));
        EXPECT_EQ(dc.texts[i].x, 100);
        EXPECT_EQ(dc.texts[i].y, 200 + i * layout.lineHeight);
    }
    EXPECT_EQ(next, text.indexOf(QStringLiteral("line 10")));
    // The next page goes on from there, and the last one ends at the end of the text.
    dc.texts.clear();
    EXPECT_EQ(PrintInsideRect(dc, text, next, rect, true), text.indexOf(QStringLiteral("line 20")));
    EXPECT_EQ(dc.texts.front().text, QStringLiteral("line 10"));
    EXPECT_EQ(PrintInsideRect(dc, text, text.indexOf(QStringLiteral("line 20")), rect, true),
              text.size());
}

TEST_F(TextPrinterTest, TabsStopEveryEightAverageWidthsFromTheLeftEdge) {
    const int tab = 8 * dc.GetTextMetrics().tmAveCharWidth;
    ASSERT_EQ(layout.tabWidth, tab);
    const int wide = dc.GetTextExtent(QStringLiteral("abcdefghijkl"));
    struct Case {
        QString line;
        QString last;
        int lastX;
    };
    const Case cases[] = {
        {QStringLiteral("a\tb"), QStringLiteral("b"), 50 + tab},
        {QStringLiteral("\t\tc"), QStringLiteral("c"), 50 + 2 * tab},
        {QStringLiteral("abcdefghijkl\tm"), QStringLiteral("m"), 50 + (wide / tab + 1) * tab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        dc.texts.clear();
        PrintInsideRect(dc, c.line, 0, Rect(50, 0, 2000, 3), true);
        ASSERT_FALSE(dc.texts.empty());
        EXPECT_EQ(dc.texts.back().text, c.last);
        EXPECT_EQ(dc.texts.back().x, c.lastX);
        EXPECT_EQ(dc.texts.back().y, 0);
    }
}

TEST_F(TextPrinterTest, LongLinesBreakAtTheRightEdgeOrAreCutThere) {
    const QString line = QString(40, QChar(0x3042)) + QStringLiteral("\nnext");  // あ × 40
    const int right = 100 + dc.GetTextExtent(QString(10, QChar(0x3042))) + 1;
    // Wrapped: ten characters a line, nothing lost, nothing past the edge.
    const int next = PrintInsideRect(dc, line, 0, Rect(100, 0, right, 20), true);
    EXPECT_EQ(next, line.size());
    ASSERT_EQ(dc.texts.size(), 5u);
    QString joined;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dc.texts[i].text.size(), 10);
        EXPECT_LE(100 + dc.GetTextExtent(dc.texts[i].text), right);
        EXPECT_EQ(dc.texts[i].y, static_cast<int>(i) * layout.lineHeight);
        joined += dc.texts[i].text;
    }
    EXPECT_EQ(joined, line.left(40));
    EXPECT_EQ(dc.texts[4].text, QStringLiteral("next"));
    // Unwrapped: one line, cut by the device; the next line follows at once.
    dc.texts.clear();
    PrintInsideRect(dc, line, 0, Rect(100, 0, right, 20), false);
    ASSERT_EQ(dc.texts.size(), 2u);
    EXPECT_EQ(dc.texts[0].text, line.left(40));
    EXPECT_EQ(dc.texts[1].y, layout.lineHeight);
}

TEST_F(TextPrinterTest, WrappedLinesKeepTheJapaneseLineBreakRules) {
    // Lines of ten あ wide; each text would break after its tenth character.
    const int right = 100 + dc.GetTextExtent(QString(10, QChar(0x3042))) + 1;
    const QString nine(9, QChar(0x3042));
    struct Case {
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        // Nothing to keep: the break stays after the tenth.
        {nine + QStringLiteral("いう"), {nine + QStringLiteral("い"), QStringLiteral("う")}},
        // Closing punctuation, brackets, small kana and the prolonged sound mark take the
        // character before them to the next line.
        {nine + QStringLiteral("い。"), {nine, QStringLiteral("い。")}},
        {nine + QStringLiteral("い、"), {nine, QStringLiteral("い、")}},
        {nine + QStringLiteral("い」"), {nine, QStringLiteral("い」")}},
        {nine + QStringLiteral("い）"), {nine, QStringLiteral("い）")}},
        {nine + QStringLiteral("きょ"), {nine, QStringLiteral("きょ")}},
        {nine + QStringLiteral("カッ"), {nine, QStringLiteral("カッ")}},
        {nine + QStringLiteral("ケー"), {nine, QStringLiteral("ケー")}},
        {nine + QStringLiteral("か！"), {nine, QStringLiteral("か！")}},
        {nine + QStringLiteral("いｯ"), {nine, QStringLiteral("いｯ")}},
        // Two in a row move back past both.
        {QString(8, QChar(0x3042)) + QStringLiteral("い」。"),
         {QString(8, QChar(0x3042)), QStringLiteral("い」。")}},
        // An opening bracket never ends a line: it goes on with what it opens.
        {nine + QStringLiteral("「い"), {nine, QStringLiteral("「い")}},
        {nine + QStringLiteral("（い"), {nine, QStringLiteral("（い")}},
        // A line of nothing but characters that cannot begin one breaks at the edge.
        {QString(12, QChar(0x3002)), {QString(10, QChar(0x3002)), QString(2, QChar(0x3002))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        dc.texts.clear();
        EXPECT_EQ(PrintInsideRect(dc, c.text, 0, Rect(100, 0, right, 20), true), c.text.size());
        QStringList lines;
        for (const auto& t : dc.texts) {
            lines << t.text;
            EXPECT_LE(100 + dc.GetTextExtent(t.text), right);
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(TextPrinterTest, EveryPageMovesOnAndTheEndOfTheTextEndsTheJob) {
    // A page lower than one line still takes a line, so pagination always ends.
    EXPECT_EQ(PrintInsideRect(dc, QStringLiteral("a\nb"), 0, Rect(0, 0, 500, 0.5), true), 2);
    // A character wider than the page still takes a line of its own.
    EXPECT_EQ(PrintInsideRect(dc, QStringLiteral("ab"), 0, Rect(0, 0, 1, 0.5), true), 1);
    // Empty text, and a text ending in a line end, leave nothing for another page.
    dc.texts.clear();
    EXPECT_EQ(PrintInsideRect(dc, QString(), 0, Rect(0, 0, 500, 5), true), 0);
    EXPECT_TRUE(dc.texts.empty());
    EXPECT_EQ(PrintInsideRect(dc, QStringLiteral("a\n"), 0, Rect(0, 0, 500, 1), true), 2);
}

TEST_F(TextPrinterTest, LayingOutWithOutputOffDrawsNothingAndBreaksAlike) {
    QString text;
    for (int i = 0; i < 30; ++i) text += QStringLiteral("x\t%1 ").arg(i).repeated(i % 7 + 1) + "\n";
    const CRect rect = Rect(80, 40, 900, 12);
    dc.SetOutputEnabled(false);
    const int silent = PrintInsideRect(dc, text, 0, rect, true);
    EXPECT_TRUE(dc.texts.empty());
    dc.SetOutputEnabled(true);
    EXPECT_EQ(PrintInsideRect(dc, text, 0, rect, true), silent);
    EXPECT_FALSE(dc.texts.empty());
}

TEST(PageOfOffsetTest, LastPageWhoseStartIsNotBeyondTheOffset) {
    const std::vector<int> starts = {0, 100, 200, 70000, 140000};
    struct Case {
        int offset;
        unsigned page;
    };
    for (const Case c : {Case{0, 1},
                         {99, 1},
                         {100, 2},
                         {250, 3},
                         {65535, 3},
                         {69999, 3},
                         {70000, 4},
                         {90000, 4},
                         {1048575, 5}}) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(PageOfOffset(starts, c.offset), c.page);
    }
    EXPECT_EQ(PageOfOffset({0}, 500), 1u);
}

TEST(MulDivTest, SixtyFourBitProductRoundedHalfAwayFromZero) {
    struct Case {
        int a, b, c, expected;
    };
    const Case cases[] = {
        {-16, 600, 96, -100}, {-100, 96, 600, -16}, {-15, 300, 96, -47},
        {15, 300, 96, 47},    {5, 1, 2, 3},         {-5, 1, 2, -3},
        {5, -1, 2, -3},       {7, 1, 4, 2},         {70000, 70000, 100000, 49000},
        {1, 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " * " << c.b << " / " << c.c);
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected);
    }
}

TEST(ScaleFontToDeviceTest, HeightAndWidthFollowTheResolutionOthersStay) {
    const CRecordingDC screen(96), printer(600);
    LOGFONT lf{};
    lf.lfHeight = -16;
    lf.lfWidth = 7;
    lf.lfWeight = 700;
    ScaleFontToDevice(lf, screen, printer);
    EXPECT_EQ(lf.lfHeight, -100);
    EXPECT_EQ(lf.lfWidth, 44);  // 43.75
    EXPECT_EQ(lf.lfWeight, 700);
    ScaleFontToDevice(lf, printer, screen);
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWidth, 7);
}

}  // namespace
