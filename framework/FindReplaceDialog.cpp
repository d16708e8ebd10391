#include "framework/FindReplaceDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/MessageBox.h"
#include "framework/Frame.h"
#include "framework/WinApp.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

QPointer<FindReplaceDialog>& TheDialog() {
    static QPointer<FindReplaceDialog> dialog;
    return dialog;
}

}  // namespace

void ReportTextNotFound(const QString& what) {
    AfxMessageBox(LoadString(IDS_FIND_NOT_FOUND).arg(what).toStdString(),
                  MB_OK | MB_ICONINFORMATION);
}

QString FindReplaceDialog::ReplacedAllNote(int count, const QString& what) {
    if (count == 0) return LoadString(IDS_FIND_NOT_FOUND).arg(what);
    return QStringLiteral("%1 個置換しました。").arg(count);
}

FindSettings& FindReplaceDialog::Settings() {
    static FindSettings settings;
    return settings;
}

FindReplaceDialog* FindReplaceDialog::Current() {
    return TheDialog().data();
}

FindReplaceDialog* FindReplaceDialog::Open(EditControl* edit, Mode mode, QWidget* owner) {
    QPointer<FindReplaceDialog>& dialog = TheDialog();
    if (!dialog) dialog = new FindReplaceDialog(owner ? owner : (edit ? edit->window() : nullptr));
    dialog->m_target = edit;
    dialog->SetMode(mode);
    const FindSettings& s = Settings();
    QString initial = s.findWhat;
    if (edit && edit->HasSelection()) {
        const QString selected = edit->textCursor().selectedText();
        if (!selected.contains(QChar::ParagraphSeparator)) initial = selected;
    }
    dialog->m_findEdit->setText(initial);
    dialog->m_replaceEdit->setText(s.replaceWith);
    dialog->m_matchCase->setChecked(s.matchCase);
    (s.searchDown ? dialog->m_down : dialog->m_up)->setChecked(true);
    dialog->UpdateButtons();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    dialog->m_findEdit->setFocus();
    dialog->m_findEdit->selectAll();
    return dialog;
}

bool FindReplaceDialog::Repeat(EditControl* edit, QWidget* owner, Direction direction) {
    const FindSettings& s = Settings();
    if (!edit) return false;
    if (s.findWhat.isEmpty()) {
        Open(edit, Mode::Find, owner);
        return false;
    }
    const bool down = direction == Direction::Last ? s.searchDown : direction == Direction::Down;
    if (edit->FindText(s.findWhat, s.matchCase, down)) return true;
    ReportTextNotFound(s.findWhat);
    return false;
}

FindReplaceDialog::FindReplaceDialog(QWidget* owner) : QDialog(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto* findLabel = new QLabel(QStringLiteral("検索する文字列(&N):"));
    m_findEdit = new QLineEdit;
    findLabel->setBuddy(m_findEdit);
    m_replaceLabel = new QLabel(QStringLiteral("置換後の文字列(&P):"));
    m_replaceEdit = new QLineEdit;
    m_replaceLabel->setBuddy(m_replaceEdit);
    m_matchCase = new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"));

    m_direction = new QGroupBox(QStringLiteral("方向"));
    m_up = new QRadioButton(QStringLiteral("上へ(&U)"));
    m_down = new QRadioButton(QStringLiteral("下へ(&D)"));
    m_down->setChecked(true);
    auto* directionLayout = new QHBoxLayout(m_direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);

    m_findNext = new QPushButton(QStringLiteral("次を検索(&F)"));
    m_findNext->setDefault(true);
    m_replace = new QPushButton(QStringLiteral("置換して次に(&R)"));
    m_replaceAll = new QPushButton(QStringLiteral("すべて置換(&A)"));
    m_cancel = new QPushButton(QStringLiteral("キャンセル"));

    auto* fields = new QGridLayout;
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_findEdit, 0, 1);
    fields->addWidget(m_replaceLabel, 1, 0);
    fields->addWidget(m_replaceEdit, 1, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(m_matchCase, 0, Qt::AlignBottom);
    options->addStretch();
    options->addWidget(m_direction);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addStretch();
    left->addLayout(options);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_findNext);
    buttons->addWidget(m_replace);
    buttons->addWidget(m_replaceAll);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(m_findEdit, &QLineEdit::textChanged, this, &FindReplaceDialog::UpdateButtons);
    connect(m_findNext, &QPushButton::clicked, this, &FindReplaceDialog::FindNext);
    connect(m_replace, &QPushButton::clicked, this, &FindReplaceDialog::ReplaceNext);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindReplaceDialog::ReplaceAll);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
}

void FindReplaceDialog::SetMode(Mode mode) {
    m_mode = mode;
    const bool replace = mode == Mode::Replace;
    setWindowTitle(replace ? QStringLiteral("置換") : QStringLiteral("検索"));
    m_replaceLabel->setVisible(replace);
    m_replaceEdit->setVisible(replace);
    m_replace->setVisible(replace);
    m_replaceAll->setVisible(replace);
    // Replacing always works downwards.
    m_direction->setVisible(!replace);
    adjustSize();
}

void FindReplaceDialog::UpdateButtons() {
    const bool any = !m_findEdit->text().isEmpty();
    m_findNext->setEnabled(any);
    m_replace->setEnabled(any);
    m_replaceAll->setEnabled(any);
}

void FindReplaceDialog::TakeSettings() {
    FindSettings& s = Settings();
    s.findWhat = m_findEdit->text();
    s.matchCase = m_matchCase->isChecked();
    if (m_mode == Mode::Replace) {
        s.replaceWith = m_replaceEdit->text();
        s.searchDown = true;
    } else {
        s.searchDown = m_down->isChecked();
    }
}

bool FindReplaceDialog::FindNext() {
    TakeSettings();
    const FindSettings& s = Settings();
    if (!m_target || s.findWhat.isEmpty()) return false;
    if (m_target->FindText(s.findWhat, s.matchCase, s.searchDown)) return true;
    ReportTextNotFound(s.findWhat);
    return false;
}

bool FindReplaceDialog::ReplaceNext() {
    TakeSettings();
    const FindSettings& s = Settings();
    if (!m_target || s.findWhat.isEmpty()) return false;
    if (m_target->SelectionMatches(s.findWhat, s.matchCase) && !m_target->ReplaceSel(s.replaceWith))
        return false;
    if (m_target->FindText(s.findWhat, s.matchCase, true)) return true;
    ReportTextNotFound(s.findWhat);
    return false;
}

int FindReplaceDialog::ReplaceAll() {
    TakeSettings();
    const FindSettings& s = Settings();
    if (!m_target || s.findWhat.isEmpty()) return 0;
    const int count = m_target->ReplaceAll(s.findWhat, s.replaceWith, s.matchCase);
    // The status bar keeps the outcome after the box is gone (and replaces an older count).
    if (CMDIFrameWnd* frame = AfxGetMainWnd())
        frame->SetMessageText(ReplacedAllNote(count, s.findWhat));
    if (count == 0) ReportTextNotFound(s.findWhat);
    return count;
}
