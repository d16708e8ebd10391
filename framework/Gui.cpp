#include "framework/Gui.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "framework/Frame.h"
#include "framework/WinApp.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

std::function<QString(bool, const QString&)> g_fileDialogHook;
std::function<int(const QStringList&, int)> g_fileTypeHook;

QString AfxString(unsigned id, const QString& arg) {
    QString text = LoadString(id);
    if (!arg.isNull()) text.replace(QLatin1String("%1"), arg);
    return text;
}

int QtMessageBoxHandler::Show(const std::string& text, unsigned type) {
    QMessageBox box(AfxGetMainWnd());
    CWinApp* app = AfxGetApp();
    box.setWindowTitle(app && !app->AppName().isEmpty() ? app->AppName() : QStringLiteral("MURMO"));
    box.setText(QString::fromStdString(text));
    switch (type & MB_ICONMASK) {
        case MB_ICONSTOP:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:  // none asked for: the warning icon, as the framework adds it
            box.setIcon(QMessageBox::Warning);
            break;
    }
    struct ButtonDef {
        int result;
        const char* text;
        QMessageBox::ButtonRole role;
    };
    std::vector<ButtonDef> buttons;
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            buttons = {{IDOK, "OK", QMessageBox::AcceptRole},
                       {IDCANCEL, "キャンセル", QMessageBox::RejectRole}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{IDYES, "はい(&Y)", QMessageBox::YesRole},
                       {IDNO, "いいえ(&N)", QMessageBox::NoRole},
                       {IDCANCEL, "キャンセル", QMessageBox::RejectRole}};
            break;
        case MB_YESNO:
            buttons = {{IDYES, "はい(&Y)", QMessageBox::YesRole},
                       {IDNO, "いいえ(&N)", QMessageBox::NoRole}};
            break;
        default:
            buttons = {{IDOK, "OK", QMessageBox::AcceptRole}};
            break;
    }
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const ButtonDef& def : buttons)
        made.emplace_back(box.addButton(QString::fromUtf8(def.text), def.role), def.result);
    const int chosen = DefaultButtonOf(type);
    for (auto& [button, result] : made)
        if (result == chosen) box.setDefaultButton(static_cast<QPushButton*>(button));
    // Escape answers Cancel where there is one, otherwise the only button.
    for (auto& [button, result] : made)
        if (result == IDCANCEL) box.setEscapeButton(button);
    if (made.size() == 1) box.setEscapeButton(made.front().first);
    box.exec();
    for (auto& [button, result] : made)
        if (box.clickedButton() == button) return result;
    return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
}

void InstallQtMessageBoxHandler() {
    static QtMessageBoxHandler handler;
    SetMessageBoxHandler(&handler);
}

int AfxMessageBox(const QString& text, unsigned type) {
    return AfxMessageBox(std::string_view(text.toStdString()), type);
}

int AfxMessageBox(unsigned stringId, unsigned type) {
    return AfxMessageBox(AfxString(stringId), type);
}

CWaitCursor::CWaitCursor() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::~CWaitCursor() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

QString AfxPromptFileName(bool open, const QString& initialName, const QString& typeFilter,
                          const QString& defaultSuffix) {
    if (g_fileDialogHook) return g_fileDialogHook(open, initialName);
    QString title = LoadString(open ? AFX_IDS_OPENFILE : AFX_IDS_SAVEFILE);
    QString filter = LoadString(AFX_IDS_ALLFILTER);
    if (filter.isEmpty()) filter = QStringLiteral("すべてのﾌｧｲﾙ (*.*)");
    // The label keeps "(*.*)"; the pattern that follows it (hidden) matches names
    // without a dot too.
    filter += QLatin1String(" (*)");
    QFileDialog dialog(AfxGetMainWnd(), title);
    if (typeFilter.isEmpty()) {
        dialog.setNameFilter(filter);
    } else {
        dialog.setNameFilters({typeFilter, filter});
        dialog.setDefaultSuffix(defaultSuffix);
    }
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!initialName.isEmpty()) dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
}

QString AfxPromptSaveName(const QString& initialName, const QStringList& types, int* chosen) {
    if (g_fileDialogHook) {
        const QString path = g_fileDialogHook(false, initialName);
        if (!path.isEmpty() && g_fileTypeHook) *chosen = g_fileTypeHook(types, *chosen);
        return path;
    }
    QFileDialog dialog(AfxGetMainWnd(), LoadString(AFX_IDS_SAVEFILE));
    // The options before the types: a change of HideNameFilterDetails fills the list of
    // types anew and selects the first one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Each label keeps its "(*.*)"; the pattern after it (hidden) matches every name.
    QStringList filters;
    for (const QString& type : types) filters << type + QLatin1String(" (*)");
    dialog.setNameFilters(filters);
    if (*chosen >= 0 && *chosen < filters.size()) dialog.selectNameFilter(filters.at(*chosen));
    if (!initialName.isEmpty()) dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    // With the details hidden the dialog may give the type back as its label only.
    const QString selected = dialog.selectedNameFilter();
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (selected == filters.at(i) || selected == types.at(i)) *chosen = static_cast<int>(i);
    return dialog.selectedFiles().front();
}
