#pragma once
// The modeless find and replace dialog of the editor views. One dialog exists at a
// time; it acts on the edit control it was last opened for, and the last search
// settings are kept for the repeat command.
#include <QDialog>
#include <QPointer>
#include <QString>

#include "framework/EditControl.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

struct FindSettings {
    QString findWhat;
    QString replaceWith;
    bool matchCase = false;
    bool searchDown = true;
};

class FindReplaceDialog : public QDialog {
    Q_OBJECT

public:
    enum class Mode { Find, Replace };

    // Shows the dialog for edit in the given mode (creating it, or bringing the open
    // one up with that mode and target). A one-line selection becomes the search text.
    static FindReplaceDialog* Open(EditControl* edit, Mode mode, QWidget* owner = nullptr);
    static FindReplaceDialog* Current();  // the open dialog, or nullptr
    // Searches again with the last settings (in the last direction, or downwards or
    // upwards as asked); opens the find dialog when nothing has been searched yet. True
    // when a match is selected.
    enum class Direction { Last, Down, Up };
    static bool Repeat(EditControl* edit, QWidget* owner = nullptr,
                       Direction direction = Direction::Last);
    static FindSettings& Settings();
    // The status bar's note after replacing every occurrence of what: the count, or that
    // nothing was found.
    static QString ReplacedAllNote(int count, const QString& what);

    Mode mode() const { return m_mode; }
    EditControl* target() const { return m_target; }
    void setTarget(EditControl* edit) { m_target = edit; }

    // The buttons. Each takes the dialog's fields as the new settings; a search that
    // finds nothing says so in a message box.
    bool FindNext();
    bool ReplaceNext();
    int ReplaceAll();

    QLineEdit* findEdit() const { return m_findEdit; }
    QLineEdit* replaceEdit() const { return m_replaceEdit; }
    QCheckBox* matchCaseBox() const { return m_matchCase; }
    QRadioButton* upButton() const { return m_up; }
    QRadioButton* downButton() const { return m_down; }
    QPushButton* findNextButton() const { return m_findNext; }
    QPushButton* replaceButton() const { return m_replace; }
    QPushButton* replaceAllButton() const { return m_replaceAll; }

private:
    explicit FindReplaceDialog(QWidget* owner);
    void SetMode(Mode mode);
    void TakeSettings();
    void UpdateButtons();

    Mode m_mode = Mode::Find;
    QPointer<EditControl> m_target;
    QLabel* m_replaceLabel;
    QLineEdit* m_findEdit;
    QLineEdit* m_replaceEdit;
    QCheckBox* m_matchCase;
    QGroupBox* m_direction;
    QRadioButton* m_up;
    QRadioButton* m_down;
    QPushButton* m_findNext;
    QPushButton* m_replace;
    QPushButton* m_replaceAll;
    QPushButton* m_cancel;
};

// Tells the user that text was not found (message box).
void ReportTextNotFound(const QString& what);
