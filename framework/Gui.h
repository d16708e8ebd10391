#pragma once
// Small services of the framework on Qt: message boxes, the wait cursor, file dialogs
// and string-table texts.
#include <QString>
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
// Tests answer file dialogs here.
extern std::function<QString(bool open, const QString& initialName)> g_fileDialogHook;
