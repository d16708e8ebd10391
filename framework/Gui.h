#pragma once
// Small services of the framework on Qt: message boxes, the wait cursor, file dialogs
// and string-table texts.
#include <QString>
#include <QStringList>
#include <functional>

#include "core/MessageBox.h"

// Shows message boxes with QMessageBox: caption the application name, the warning icon
// when the type asks for none, Japanese button texts.
class QtMessageBoxHandler : public MessageBoxHandler {
public:
    int Show(const std::string& text, unsigned type) override;
};
void InstallQtMessageBoxHandler();
int AfxMessageBox(const QString& text, unsigned type = MB_OK);
int AfxMessageBox(unsigned stringId, unsigned type = MB_OK);

// The string table's text for id, with %1 replaced by arg (when given).
QString AfxString(unsigned id, const QString& arg = QString());

// The wait cursor while an object lives.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// File dialogs: open (true) or save; returns the chosen path, empty when cancelled.
// Without a filter it is the all-files filter and no default extension is added; with
// one ("WAVE ﾌｧｲﾙ (*.wav)") a name chosen without an extension gets defaultSuffix.
QString AfxPromptFileName(bool open, const QString& initialName, const QString& filter = QString(),
                          const QString& defaultSuffix = QString());
// A save dialog whose file types are types (labels such as "UTF-8 (*.*)", every one
// matching every name): *chosen is the type shown first and receives the one chosen.
QString AfxPromptSaveName(const QString& initialName, const QStringList& types, int* chosen);
// Tests answer file dialogs here; a save dialog with types also asks g_fileTypeHook (given
// the types and the current one; returns the chosen one) when it is set.
extern std::function<QString(bool open, const QString& initialName)> g_fileDialogHook;
extern std::function<int(const QStringList& types, int current)> g_fileTypeHook;
