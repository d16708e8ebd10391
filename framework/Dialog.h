#pragma once
// Dialogs built from the dialog templates: positions in dialog units converted with the
// dialog font's average character width and height (x*w/4, y*h/8), controls by id in
// template (tab) order, Enter for the default button and Escape for cancel, and data
// exchange between controls and members.
#include <QDialog>
#include <QFont>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class CDialog;
struct DialogTemplateDef;
class QScrollBar;
class QAbstractButton;

#include "framework/OwnedWidget.h"
#include "resources/DialogStyles.h"

// Style bits the dialog layer interprets beyond the common ones.
constexpr unsigned SS_TYPEMASK = 0x1F;
constexpr unsigned ES_CENTER = 0x1;
constexpr unsigned ES_RIGHT = 0x2;
constexpr unsigned SBS_VERT = 0x1;
constexpr unsigned UDS_SETBUDDYINT = 0x2;
constexpr unsigned UDS_ALIGNRIGHT = 0x4;
constexpr unsigned UDS_AUTOBUDDY = 0x10;

// An up-down control: two arrow buttons stepping a position within a range, shown in
// its buddy edit control when asked to.
class CSpinButtonCtrl : public QWidget {
public:
    explicit CSpinButtonCtrl(QWidget* parent, bool setBuddyInt);
    void SetRange(int lower, int upper);
    void SetPos(int pos);
    int GetPos() const { return m_pos; }
    void SetBuddy(QWidget* buddy) { m_buddy = buddy; }
    QWidget* GetBuddy() const { return m_buddy; }
    void Step(int delta);  // what a click on an arrow does (up = +1)
    std::function<void(int)> onChanged;

private:
    int m_lower = 0, m_upper = 100, m_pos = 0;
    bool m_setBuddyInt;
    QWidget* m_buddy = nullptr;
};

// One exchange between dialog controls and members (save: controls -> members).
class CDataExchange {
public:
    CDataExchange(CDialog* dlg, bool saveAndValidate)
        : m_pDlgWnd(dlg), m_bSaveAndValidate(saveAndValidate) {}
    // A failed check shows its message, puts the focus on the control and ends the
    // exchange (every later DDX/DDV call of this exchange does nothing).
    void Fail(unsigned messageId, const QStringList& args = {});
    bool Failed() const { return m_failed; }
    QWidget* PrepareCtrl(unsigned id);

    CDialog* m_pDlgWnd;
    bool m_bSaveAndValidate;
    unsigned m_lastCtrl = 0;

private:
    bool m_failed = false;
};

void DDX_Text(CDataExchange* pDX, unsigned id, int& value);
void DDX_Text(CDataExchange* pDX, unsigned id, QString& value);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
// Index of the checked radio button in the group that starts with control id (-1 none).
void DDX_Radio(CDataExchange* pDX, unsigned id, int& value);
void DDX_Check(CDataExchange* pDX, unsigned id, int& value);
// Binds a control to a member pointer of the right type.
template <class T>
void DDX_Control(CDataExchange* pDX, unsigned id, T*& control);

class CDialog {
public:
    explicit CDialog(unsigned idTemplate, QWidget* parent = nullptr);
    // A dialog from a template that is not in the resources (tests, generated dialogs).
    explicit CDialog(const DialogTemplateDef* tmpl, QWidget* parent = nullptr);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Builds the window, runs OnInitDialog and the modal loop; returns the end code
    // (IDOK, IDCANCEL, ...) or -1 when the template cannot be made.
    virtual int DoModal();
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX) { (void)pDX; }
    // A push button other than OK / Cancel was pressed.
    virtual void OnCommand(unsigned id) { (void)id; }
    bool UpdateData(bool saveAndValidate = true);
    void EndDialog(int result);
    bool IsEnded() const { return m_ended; }
    int Result() const { return m_result; }

    QDialog* GetSafeHwnd() const { return m_dialog; }
    QWidget* GetDlgItem(unsigned id) const;
    template <class T>
    T* GetDlgItemAs(unsigned id) const {
        return dynamic_cast<T*>(GetDlgItem(id));
    }
    QString GetDlgItemText(unsigned id) const;
    void SetDlgItemText(unsigned id, const QString& text);
    void CheckRadioButton(unsigned first, unsigned last, unsigned check);
    bool IsDlgButtonChecked(unsigned id) const;
    void CheckDlgButton(unsigned id, bool check);
    // Simulates a click of the button with id (OK 1, Cancel 2, or another).
    void PressButton(unsigned id);
    // Controls in tab order.
    std::vector<QWidget*> TabOrder() const;
    unsigned DefaultButton() const { return m_defaultId; }
    int BaseUnitX() const { return m_baseX; }
    int BaseUnitY() const { return m_baseY; }
    QRect MapDialogRect(int x, int y, int cx, int cy) const;

    // Tests answer modal dialogs here: the hook runs instead of the modal loop, with the
    // dialog built and initialised; it sets controls and presses buttons. DoModal then
    // returns the end code, or IDCANCEL when the hook did not end the dialog.
    static std::function<void(CDialog&)> s_modalHook;

    unsigned TemplateId() const { return m_idTemplate; }

protected:
    bool CreateFromTemplate();
    unsigned m_idTemplate;
    const DialogTemplateDef* m_template = nullptr;
    QWidget* m_parent;
    OwnedWidget<QDialog> m_dialog;

private:
    std::map<unsigned, QWidget*> m_controls;
    std::vector<QWidget*> m_tabOrder;
    std::map<unsigned, std::vector<QAbstractButton*>> m_radioGroups;  // first id -> group
    unsigned m_defaultId = 0;
    int m_baseX = 0, m_baseY = 0;
    bool m_ended = false;
    int m_result = 0;
    friend class CDataExchange;
    friend void DDX_Radio(CDataExchange*, unsigned, int&);
};

template <class T>
void DDX_Control(CDataExchange* pDX, unsigned id, T*& control) {
    if (!control) control = dynamic_cast<T*>(pDX->m_pDlgWnd->GetDlgItem(id));
}
