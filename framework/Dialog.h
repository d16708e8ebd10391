#pragma once
// Dialogs built from the dialog templates: positions in dialog units converted with the
// dialog font's average character width and height (x*w/4, y*h/8), controls by id in
// template order, tab stops and groups exactly as the template's styles give them, the
// dialog keys of the original platform (Enter, Escape), button, scroll and notification
// messages to the dialog object, and data exchange between controls and members.
#include <QDialog>
#include <QFont>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/OwnedWidget.h"
#include "framework/ScrollBar.h"
#include "framework/SpinButton.h"
#include "resources/DialogStyles.h"

class CDialog;
struct DialogTemplateDef;
struct DialogItemDef;
class QAbstractButton;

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
// The control's text as code page 932 bytes ("?" for a character without a form).
void DDX_Text(CDataExchange* pDX, unsigned id, std::string& bytes);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
// Index of the checked radio button in the group that starts with control id, counting
// the radio buttons up to the next WS_GROUP control; -1 when none is checked (both ways:
// writing -1 clears the whole group).
void DDX_Radio(CDataExchange* pDX, unsigned id, int& value);
void DDX_Check(CDataExchange* pDX, unsigned id, int& value);
// Binds a control to a member pointer of the right type.
template <class T>
void DDX_Control(CDataExchange* pDX, unsigned id, T*& control);

// What a control is, as the dialog's keys and groups see it.
enum class ControlKind {
    PushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    Static,
    Edit,
    UpDown,
    ScrollBar,
    ListBox,
    ComboBox,
    Other
};

// A control made from one template item. The widget belongs to the dialog window.
struct DialogControl {
    const DialogItemDef* item;
    QWidget* widget;
    ControlKind kind;
    int group;  // the group: a WS_GROUP control and the controls up to the next one
};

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
    // A button other than OK / Cancel was clicked (its command).
    virtual void OnCommand(unsigned id) { (void)id; }
    // Scroll codes of the dialog's scroll bars (pos: the thumb for SB_THUMBTRACK and
    // SB_THUMBPOSITION).
    virtual void OnVScroll(unsigned code, int pos, CScrollBar* bar) {
        (void)code, (void)pos, (void)bar;
    }
    virtual void OnHScroll(unsigned code, int pos, CScrollBar* bar) {
        (void)code, (void)pos, (void)bar;
    }
    // Notifications of controls (UDN_DELTAPOS, ...); the result goes back to the control.
    virtual int OnNotify(NMHDR* hdr) {
        (void)hdr;
        return 0;
    }

    bool UpdateData(bool saveAndValidate = true);
    void EndDialog(int result);
    bool IsEnded() const { return m_ended; }
    int Result() const { return m_result; }

    QDialog* GetSafeHwnd() const { return m_dialog.get(); }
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

    // Clicks the button with id as the mouse would (nothing when it is disabled); with
    // no such button, sends its command (OK 1, Cancel 2, or another).
    void PressButton(unsigned id);
    // Enter as the dialog takes it: a focused push button is pressed, with the focus on
    // any other control the default button is (OK when there is none).
    void PressEnter();
    // The controls in template order; the tab stops among them in tab order.
    const std::vector<DialogControl>& Controls() const { return m_items; }
    std::vector<QWidget*> TabOrder() const;
    // The radio buttons of the group that starts with control id.
    std::vector<QAbstractButton*> RadioGroup(unsigned firstId) const;
    unsigned DefaultButton() const { return m_defaultId; }
    int BaseUnitX() const { return m_baseX; }
    int BaseUnitY() const { return m_baseY; }
    QRect MapDialogRect(int x, int y, int cx, int cy) const;

    // Messages from the controls (used by the controls the template builds).
    void SendCommand(unsigned id);
    void ButtonClicked(unsigned id);
    void SendScroll(CScrollBar* bar, unsigned code, int pos);
    int SendNotify(unsigned id, NMHDR* hdr);

    // Tests answer modal dialogs here: the hook runs instead of the modal loop, with the
    // dialog built and initialised; it sets controls and presses buttons. DoModal then
    // returns the end code, or IDCANCEL when the hook did not end the dialog.
    static std::function<void(CDialog&)> s_modalHook;

protected:
    bool CreateFromTemplate();
    unsigned m_idTemplate;
    const DialogTemplateDef* m_template = nullptr;
    QWidget* m_parent;
    // The dialog object owns its window, which has no Qt parent; the window owns the
    // controls (Qt children), which are never deleted on their own.
    OwnedWidget<QDialog> m_dialog;

private:
    const DialogControl* FindControl(unsigned id) const;
    const DialogControl* FindControl(const QWidget* widget) const;
    void DestroyWindow();
    void PlaceOverOwner();

    std::vector<DialogControl> m_items;
    unsigned m_defaultId = 0;
    int m_baseX = 0, m_baseY = 0;
    bool m_ended = false;
    int m_result = 0;
};

template <class T>
void DDX_Control(CDataExchange* pDX, unsigned id, T*& control) {
    if (!control) control = dynamic_cast<T*>(pDX->m_pDlgWnd->GetDlgItem(id));
}
