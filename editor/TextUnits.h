#pragma once
// Sentences and paragraphs of the editor's text, for moving the reading by them. A
// paragraph is a line that is not blank; a sentence ends after 。．！？!? (with the
// closing brackets and quotes that follow) and at a line end. Each starts at its first
// character that is not a space. Positions are the control's characters; line ends are
// '\n'.
#include <QStringView>

enum class TextUnit { Sentence, Paragraph };

// The first start of a unit after position, or the text's length when none follows.
int NextUnitStart(QStringView text, int position, TextUnit unit);
// The last start of a unit at or before position, or -1 when none is.
int UnitStartAtOrBefore(QStringView text, int position, TextUnit unit);
