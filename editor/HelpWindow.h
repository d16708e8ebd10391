#pragma once
// The help manual "MURMO.HLP": a Japanese HTML manual embedded in the program and shown
// in a help window of its own.
#include <QString>

class QTextBrowser;
class QWidget;

// Shows the manual in the help window, making the window when needed (as a window of
// owner, so that it closes with it) and bringing it to the front. False when the manual
// cannot be found or read; nothing is shown then.
bool ShowHelpManual(QWidget* owner);

// The help window, or nullptr while none is open.
QTextBrowser* HelpWindow();

// Where the manual is read from; tests point it elsewhere.
QString HelpFilePath();
void SetHelpFilePath(const QString& path);  // empty: the embedded manual

// A text among the program's help resources (":/help/NAME"), empty when there is none.
QString ReadHelpResource(const QString& name);
