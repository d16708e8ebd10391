#include "framework/Dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>
#include <climits>

#include "core/Cp932.h"
#include "framework/DialogControls.h"
#include "framework/Frame.h"
#include "framework/Gui.h"
#include "framework/WinApp.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

std::function<void(CDialog&)> CDialog::s_modalHook;

namespace {

// The text a user sees as a control's label, for screen readers: a static text on its
// line to the left of it, else the group box around it, else a column heading above it.
QString LabelOf(const DialogControl& control, const std::vector<DialogControl>& items) {
    const DialogItemDef& c = *control.item;
    const DialogItemDef* left = nullptr;
    const DialogItemDef* above = nullptr;
    const DialogItemDef* group = nullptr;
    for (const DialogControl& other : items) {
        const DialogItemDef& o = *other.item;
        if (other.kind == ControlKind::Static && (o.style & SS_TYPEMASK) != SS_ICON && *o.text) {
            const bool sameLine = o.y < c.y + c.cy && c.y < o.y + o.cy;
            const bool sameColumn = o.x < c.x + c.cx && c.x < o.x + o.cx;
            if (sameLine && o.x + o.cx <= c.x + 1 && (!left || o.x > left->x)) left = &o;
            if (sameColumn && o.y + o.cy <= c.y + 1 && (!above || o.y > above->y)) above = &o;
        }
        if (other.kind == ControlKind::GroupBox && *o.text && o.x <= c.x && o.y <= c.y &&
            c.x + c.cx <= o.x + o.cx && c.y + c.cy <= o.y + o.cy)
            group = &o;
    }
    const DialogItemDef* label = left ? left : group ? group : above;
    return label ? WithoutMnemonic(QString::fromUtf8(label->text)) : QString();
}

// Gives every control that shows no text of its own (edit boxes, spin buttons, scroll
// bars, lists) the name of its label, and a push-like radio button its group's name
// before its own ("リピート ＯＮ"), so that a screen reader says what it is for.
void NameControlsByTheirLabels(const std::vector<DialogControl>& items) {
    for (const DialogControl& c : items) {
        if (!c.widget->accessibleName().isEmpty()) continue;
        const bool pushLike =
            c.kind == ControlKind::RadioButton && (c.item->style & BS_PUSHLIKE) != 0;
        const bool textless = c.kind == ControlKind::Edit || c.kind == ControlKind::UpDown ||
                              c.kind == ControlKind::ScrollBar || c.kind == ControlKind::ListBox ||
                              c.kind == ControlKind::ComboBox;
        if (!pushLike && !textless) continue;
        const QString label = LabelOf(c, items);
        if (label.isEmpty()) continue;
        const QString own = WithoutMnemonic(QString::fromUtf8(c.item->text));
        c.widget->setAccessibleName(pushLike ? label + u' ' + own : label);
    }
}

// The dialog window: Enter, Escape and the close box come back to the CDialog.
class TemplateDialog : public QDialog {
public:
    explicit TemplateDialog(CDialog* owner) : m_owner(owner) {}
    void accept() override { m_owner->OnOK(); }
    void reject() override { m_owner->OnCancel(); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
            m_owner->PressEnter();
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    CDialog* m_owner;
};

QString ControlText(const QWidget* w) {
    if (auto* e = dynamic_cast<const QLineEdit*>(w)) return e->text();
    if (auto* p = dynamic_cast<const QPlainTextEdit*>(w)) return p->toPlainText();
    if (auto* l = dynamic_cast<const QLabel*>(w)) return l->text();
    if (auto* g = dynamic_cast<const QGroupBox*>(w)) return g->title();
    if (auto* b = dynamic_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* c = dynamic_cast<const QComboBox*>(w)) return c->currentText();
    return QString();
}

void SetControlText(QWidget* w, const QString& text) {
    if (auto* e = dynamic_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* p = dynamic_cast<QPlainTextEdit*>(w))
        p->setPlainText(text);
    else if (auto* l = dynamic_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* g = dynamic_cast<QGroupBox*>(w))
        g->setTitle(text);
    else if (auto* b = dynamic_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* c = dynamic_cast<QComboBox*>(w))
        c->setEditText(text);
    else if (w)
        w->setWindowTitle(text);
}

// Reads an integer as "%d" does: blanks, an optional sign, digits, then only blanks.
bool ParseInt(const QString& text, int& value) {
    QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    qlonglong v = t.toLongLong(&ok, 10);
    if (!ok || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

// Sets a button's check without the click behaviour of its group.
void SetChecked(QAbstractButton* b, bool on) {
    if (b && b->isChecked() != on) b->setChecked(on);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Data exchange

QWidget* CDataExchange::PrepareCtrl(unsigned id) {
    m_lastCtrl = id;
    return m_pDlgWnd->GetDlgItem(id);
}

void CDataExchange::Fail(unsigned messageId, const QStringList& args) {
    QString text = LoadString(messageId);
    for (int i = 0; i < args.size(); ++i) text.replace(QStringLiteral("%%1").arg(i + 1), args[i]);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    if (QWidget* control = m_pDlgWnd->GetDlgItem(m_lastCtrl)) {
        control->setFocus();
        if (auto* edit = dynamic_cast<QLineEdit*>(control)) edit->selectAll();
    }
    m_failed = true;
}

void DDX_Text(CDataExchange* pDX, unsigned id, int& value) {
    if (pDX->Failed()) return;
    QWidget* control = pDX->PrepareCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        SetControlText(control, QString::asprintf("%d", value));
        return;
    }
    int parsed = 0;
    if (!ParseInt(ControlText(control), parsed)) {
        pDX->Fail(AFX_IDP_PARSE_INT);
        return;
    }
    value = parsed;
}

void DDX_Text(CDataExchange* pDX, unsigned id, QString& value) {
    if (pDX->Failed()) return;
    QWidget* control = pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(control);
    else
        SetControlText(control, value);
}

void DDX_Text(CDataExchange* pDX, unsigned id, std::string& bytes) {
    if (pDX->Failed()) return;
    QWidget* control = pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate)
        bytes = cp932::Encode(ControlText(control).toStdU16String());
    else
        SetControlText(control, QString::fromStdU16String(cp932::Decode(bytes)));
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    if (pDX->Failed() || !pDX->m_bSaveAndValidate) return;
    if (value < minVal || value > maxVal)
        pDX->Fail(AFX_IDP_PARSE_INT_RANGE, {QString::number(minVal), QString::number(maxVal)});
}

void DDX_Radio(CDataExchange* pDX, unsigned id, int& value) {
    if (pDX->Failed()) return;
    pDX->PrepareCtrl(id);
    const std::vector<QAbstractButton*> group = pDX->m_pDlgWnd->RadioGroup(id);
    if (group.empty()) return;
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->isChecked()) value = static_cast<int>(i);
        return;
    }
    for (size_t i = 0; i < group.size(); ++i) SetChecked(group[i], static_cast<int>(i) == value);
}

void DDX_Check(CDataExchange* pDX, unsigned id, int& value) {
    if (pDX->Failed()) return;
    auto* box = dynamic_cast<QAbstractButton*>(pDX->PrepareCtrl(id));
    if (!box) return;
    if (pDX->m_bSaveAndValidate)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}

// ---------------------------------------------------------------------------------
// CDialog

CDialog::CDialog(unsigned idTemplate, QWidget* parent)
    : m_idTemplate(idTemplate), m_parent(parent) {}

CDialog::CDialog(const DialogTemplateDef* tmpl, QWidget* parent)
    : m_idTemplate(tmpl ? tmpl->id : 0), m_template(tmpl), m_parent(parent) {}

CDialog::~CDialog() = default;

QRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const {
    return QRect(x * m_baseX / 4, y * m_baseY / 8, cx * m_baseX / 4, cy * m_baseY / 8);
}

bool CDialog::CreateFromTemplate() {
    const DialogTemplateDef* def = m_template ? m_template : FindDialogTemplate(m_idTemplate);
    if (!def) return false;
    DestroyWindow();
    m_ended = false;
    // The window has no Qt parent: this object is its one owner. The owner window is
    // only its transient parent (PlaceOverOwner).
    m_dialog.reset(new TemplateDialog(this));
    m_dialog->setWindowTitle(QString::fromUtf8(def->caption));
    m_dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowCloseButtonHint);
    m_dialog->setWindowIcon(LoadAppIcon(IDR_MAINFRAME));
    QFont font(QString::fromUtf8(def->fontName));
    if (def->pointSize > 0) font.setPointSize(def->pointSize);
    m_dialog->setFont(font);
    // Dialog base units from the dialog font: the average width of the Latin letters
    // and the character height.
    QFontMetrics metrics(font);
    int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = (letters / 26 + 1) / 2;
    m_baseY = metrics.height();
    m_dialog->setFixedSize(MapDialogRect(0, 0, def->cx, def->cy).size());

    // Every control from its factory, then one pass for what depends on the others.
    std::vector<Qt::FocusPolicy> clickFocus;
    int group = -1;
    for (int i = 0; i < def->count; ++i) {
        const DialogItemDef& item = def->items[i];
        MadeControl made = MakeDialogControl(*this, item, m_dialog.get());
        if (group < 0 || (item.style & WS_GROUP)) ++group;
        m_items.push_back({&item, made.widget, made.kind, group});
        clickFocus.push_back(made.focusWithoutTabStop);
    }
    std::vector<QWidget*> tabOrder;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const DialogControl& c = m_items[i];
        const DialogItemDef& item = *c.item;
        QWidget* w = c.widget;
        w->setObjectName(QStringLiteral("ctrl%1").arg(item.id));
        w->setGeometry(MapDialogRect(item.x, item.y, item.cx, item.cy));
        if (c.kind == ControlKind::GroupBox) w->lower();  // behind the controls it frames
        if (item.style & WS_DISABLED) w->setEnabled(false);
        if (!(item.style & WS_VISIBLE)) w->hide();
        // A control is a tab stop exactly when its template says so.
        const bool tabStop = (item.style & WS_TABSTOP) && clickFocus[i] != Qt::NoFocus;
        w->setFocusPolicy(tabStop ? Qt::StrongFocus : clickFocus[i]);
        if (tabStop) tabOrder.push_back(w);
        if (c.kind == ControlKind::PushButton && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            m_defaultId = item.id;
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(w);
            spin && (item.style & UDS_AUTOBUDDY) && i > 0) {
            QWidget* buddy = m_items[i - 1].widget;
            spin->SetBuddy(buddy);
            if (item.style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
                // The arrows sit inside the edge of their buddy.
                const QRect b = buddy->geometry();
                const int width = std::max(w->width(), 12);
                const bool right = item.style & UDS_ALIGNRIGHT;
                buddy->setGeometry(b.adjusted(right ? 0 : width, 0, right ? -width : 0, 0));
                spin->setGeometry(right ? b.right() - width + 1 : b.left(), b.top(), width,
                                  b.height());
            }
        }
    }
    // A mnemonic of a static text moves the focus to the next tab stop after it.
    for (size_t i = 0; i < m_items.size(); ++i) {
        auto* label = dynamic_cast<QLabel*>(m_items[i].widget);
        if (!label || label->textFormat() == Qt::PlainText || !label->text().contains(u'&'))
            continue;
        for (size_t j = i + 1; j < m_items.size(); ++j)
            if (m_items[j].widget->focusPolicy() & Qt::TabFocus) {
                label->setBuddy(m_items[j].widget);
                break;
            }
    }
    for (size_t i = 1; i < tabOrder.size(); ++i) QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    NameControlsByTheirLabels(m_items);
    return true;
}

void CDialog::DestroyWindow() {
    m_items.clear();
    m_defaultId = 0;
    m_dialog.reset();
}

void CDialog::PlaceOverOwner() {
    QWidget* owner = m_parent ? m_parent : static_cast<QWidget*>(AfxGetMainWnd());
    if (!owner || !owner->isVisible()) return;
    QWidget* top = owner->window();
    m_dialog->winId();
    if (m_dialog->windowHandle() && top->windowHandle())
        m_dialog->windowHandle()->setTransientParent(top->windowHandle());
    const QRect area = top->frameGeometry();
    m_dialog->move(area.center() - m_dialog->rect().center());
}

const DialogControl* CDialog::FindControl(unsigned id) const {
    if (id == IDC_STATIC) return nullptr;
    for (const DialogControl& c : m_items)
        if (c.item->id == id) return &c;
    return nullptr;
}

const DialogControl* CDialog::FindControl(const QWidget* widget) const {
    for (; widget; widget = widget->parentWidget())
        for (const DialogControl& c : m_items)
            if (c.widget == widget) return &c;
    return nullptr;
}

QWidget* CDialog::GetDlgItem(unsigned id) const {
    const DialogControl* c = FindControl(id);
    return c ? c->widget : nullptr;
}

QString CDialog::GetDlgItemText(unsigned id) const {
    return ControlText(GetDlgItem(id));
}

void CDialog::SetDlgItemText(unsigned id, const QString& text) {
    SetControlText(GetDlgItem(id), text);
}

void CDialog::CheckRadioButton(unsigned first, unsigned last, unsigned check) {
    for (unsigned id = first; id <= last; ++id)
        SetChecked(GetDlgItemAs<QAbstractButton>(id), id == check);
}

bool CDialog::IsDlgButtonChecked(unsigned id) const {
    auto* b = GetDlgItemAs<QAbstractButton>(id);
    return b && b->isChecked();
}

void CDialog::CheckDlgButton(unsigned id, bool check) {
    SetChecked(GetDlgItemAs<QAbstractButton>(id), check);
}

std::vector<QWidget*> CDialog::TabOrder() const {
    std::vector<QWidget*> order;
    for (const DialogControl& c : m_items)
        if (c.widget->focusPolicy() & Qt::TabFocus) order.push_back(c.widget);
    return order;
}

std::vector<QAbstractButton*> CDialog::RadioGroup(unsigned firstId) const {
    std::vector<QAbstractButton*> group;
    const DialogControl* first = FindControl(firstId);
    if (!first) return group;
    for (const DialogControl* c = first; c != m_items.data() + m_items.size(); ++c) {
        if (c != first && (c->item->style & WS_GROUP)) break;
        if (c->kind == ControlKind::RadioButton)
            group.push_back(static_cast<QAbstractButton*>(c->widget));
    }
    return group;
}

void CDialog::PressButton(unsigned id) {
    const DialogControl* c = FindControl(id);
    if (auto* b = c ? dynamic_cast<QAbstractButton*>(c->widget) : nullptr)
        b->click();
    else
        SendCommand(id);
}

void CDialog::PressEnter() {
    const DialogControl* focus = m_dialog ? FindControl(m_dialog->focusWidget()) : nullptr;
    if (focus && focus->kind == ControlKind::PushButton)
        PressButton(focus->item->id);
    else if (m_defaultId)
        PressButton(m_defaultId);
    else
        SendCommand(IDOK);
}

void CDialog::ButtonClicked(unsigned id) {
    const DialogControl* c = FindControl(id);
    if (!c) return;
    auto* button = static_cast<QAbstractButton*>(c->widget);
    const unsigned type = c->item->style & BS_TYPEMASK;
    if (type == BS_AUTORADIOBUTTON) {
        // The clicked button is checked and the other automatic radio buttons of its
        // group are cleared.
        for (const DialogControl& other : m_items)
            if (other.group == c->group && other.kind == ControlKind::RadioButton &&
                (other.item->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                SetChecked(static_cast<QAbstractButton*>(other.widget), &other == c);
    } else if (type == BS_RADIOBUTTON || type == BS_CHECKBOX || type == BS_3STATE) {
        // Buttons that are not automatic keep their state; the dialog sets it.
        button->setChecked(!button->isChecked());
    }
    SendCommand(id);
}

void CDialog::SendCommand(unsigned id) {
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
    else
        OnCommand(id);
}

void CDialog::SendScroll(CScrollBar* bar, unsigned code, int pos) {
    if (bar->Orientation() == Qt::Vertical)
        OnVScroll(code, pos, bar);
    else
        OnHScroll(code, pos, bar);
}

int CDialog::SendNotify(unsigned id, NMHDR* hdr) {
    hdr->idFrom = id;
    return OnNotify(hdr);
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return !dx.Failed();
}

void CDialog::EndDialog(int result) {
    m_ended = true;
    m_result = result;
    if (m_dialog && m_dialog->isVisible()) m_dialog->done(result);
}

int CDialog::DoModal() {
    if (!CreateFromTemplate()) return -1;
    if (OnInitDialog()) {
        // The focus goes to the first tab stop that can take it.
        for (QWidget* w : TabOrder())
            if (w->isEnabled() && !w->isHidden()) {
                w->setFocus();
                if (auto* e = dynamic_cast<QLineEdit*>(w)) e->selectAll();
                break;
            }
    }
    if (s_modalHook) {
        s_modalHook(*this);
        if (!m_ended) m_result = IDCANCEL;
    } else if (!m_ended) {
        PlaceOverOwner();
        m_dialog->exec();
        if (!m_ended) m_result = IDCANCEL;
    }
    const int result = m_result;
    DestroyWindow();
    return result;
}
