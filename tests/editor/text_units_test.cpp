// Where sentences and paragraphs start, for moving the reading by them.
#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "editor/TextUnits.h"

namespace {

struct StartsCase {
    const char* what;
    const char* text;  // UTF-8; line ends as '\n', as in the control
    TextUnit unit;
    std::vector<int> starts;
};

// Every start, found forwards from 0 and backwards from the end.
std::vector<int> Forwards(const QString& text, TextUnit unit) {
    std::vector<int> starts;
    const int length = static_cast<int>(text.size());
    int at = UnitStartAtOrBefore(text, 0, unit) == 0 ? 0 : NextUnitStart(text, 0, unit);
    for (; at < length; at = NextUnitStart(text, at, unit)) starts.push_back(at);
    return starts;
}

std::vector<int> Backwards(const QString& text, TextUnit unit) {
    std::vector<int> starts;
    for (int at = UnitStartAtOrBefore(text, static_cast<int>(text.size()), unit); at >= 0;
         at = at > 0 ? UnitStartAtOrBefore(text, at - 1, unit) : -1)
        starts.insert(starts.begin(), at);
    return starts;
}

TEST(TextUnits, StartsOfSentencesAndParagraphs) {
    const StartsCase cases[] = {
        {"。 and line ends", "あい。うえ\nお", TextUnit::Sentence, {0, 3, 6}},
        {"closing brackets stay with their sentence",
         "「あ。」い！？』う",
         TextUnit::Sentence,
         {0, 4, 8}},
        {"spaces before a sentence are passed over",
         "\u3000あ。 い\n\n  う",
         TextUnit::Sentence,
         {1, 4, 9}},
        {"half-width ! and ? end one too", "ab! cd?ef", TextUnit::Sentence, {0, 4, 7}},
        {"no end mark: the line is one sentence", "あいう", TextUnit::Sentence, {0}},
        {"a text of spaces has none", " \n\u3000", TextUnit::Sentence, {}},
        {"paragraphs: lines that are not blank",
         "\u3000あ。い。\n\n\nう\n",
         TextUnit::Paragraph,
         {1, 8}},
    };
    for (const StartsCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(Forwards(text, c.unit), c.starts);
        EXPECT_EQ(Backwards(text, c.unit), c.starts);
    }
}

TEST(TextUnits, PositionsOutsideTheTextAreClamped) {
    const QString text = QStringLiteral("あ。い");
    EXPECT_EQ(NextUnitStart(text, -5, TextUnit::Sentence), 2);
    EXPECT_EQ(NextUnitStart(text, 99, TextUnit::Sentence), 3);
    EXPECT_EQ(UnitStartAtOrBefore(text, 99, TextUnit::Sentence), 2);
    EXPECT_EQ(UnitStartAtOrBefore(QString(), 0, TextUnit::Paragraph), -1);
}

}  // namespace
