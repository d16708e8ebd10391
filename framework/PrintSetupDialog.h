#pragma once
// The printer setup dialog (command 57606): the printer from the system's printers, the
// paper size and the orientation, with OK and キャンセル. OK puts the choice into the
// printer that every later print, preview and printer font command uses.
#include <QDialog>
#include <functional>

class QComboBox;
class QPrinter;
class QRadioButton;

class CPrintSetupDialog : public QDialog {
public:
    CPrintSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

    // IDOK (the choice is in the printer) or IDCANCEL (the printer is unchanged).
    int DoModal();

    QComboBox* PaperBox() const { return m_paper; }
    QRadioButton* PortraitButton() const { return m_portrait; }
    QRadioButton* LandscapeButton() const { return m_landscape; }

    // Tests answer the dialog here: the hook gets the dialog, filled in, may change its
    // controls and returns true for OK.
    static std::function<bool(CPrintSetupDialog&)> s_hook;

private:
    void FillPaperSizes();
    void Apply();

    QPrinter& m_printer;
    QComboBox* m_printers;
    QComboBox* m_paper;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
};
