#include "framework/Dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

#include "framework/Frame.h"
#include "framework/Gui.h"
#include "framework/WinApp.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

std::function<void(CDialog&)> CDialog::s_modalHook;

namespace {

constexpr unsigned kStaticId = 0xFFFF;
constexpr unsigned SS_BLACKRECT = 0x4, SS_GRAYRECT = 0x5, SS_WHITERECT = 0x6, SS_BLACKFRAME = 0x7,
                   SS_GRAYFRAME = 0x8, SS_WHITEFRAME = 0x9, SS_ETCHEDHORZ = 0x10,
                   SS_ETCHEDVERT = 0x11, SS_ETCHEDFRAME = 0x12;

// The dialog window: Enter and Escape come back to the CDialog as OK and Cancel.
class TemplateDialog : public QDialog {
public:
    TemplateDialog(CDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}
    void accept() override { m_owner->OnOK(); }
    void reject() override { m_owner->OnCancel(); }

private:
    CDialog* m_owner;
};

bool SameClass(const char* a, const char* b) {
    return QString::fromLatin1(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Up-down control

CSpinButtonCtrl::CSpinButtonCtrl(QWidget* parent, bool setBuddyInt)
    : QWidget(parent), m_setBuddyInt(setBuddyInt) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    up->setAutoRepeat(true);
    up->setFocusPolicy(Qt::NoFocus);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    down->setAutoRepeat(true);
    down->setFocusPolicy(Qt::NoFocus);
    for (QToolButton* b : {up, down})
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(up);
    layout->addWidget(down);
    QObject::connect(up, &QToolButton::clicked, this, [this] { Step(+1); });
    QObject::connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CSpinButtonCtrl::SetRange(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
    SetPos(m_pos);
}

void CSpinButtonCtrl::SetPos(int pos) {
    int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
    m_pos = std::clamp(pos, lo, hi);
    if (m_setBuddyInt)
        if (auto* edit = dynamic_cast<QLineEdit*>(m_buddy)) edit->setText(QString::number(m_pos));
}

void CSpinButtonCtrl::Step(int delta) {
    // The up arrow moves towards the upper bound, whichever way the range runs.
    if (m_upper < m_lower) delta = -delta;
    if (m_setBuddyInt)
        if (auto* edit = dynamic_cast<QLineEdit*>(m_buddy)) {
            bool ok = false;
            int shown = edit->text().trimmed().toInt(&ok);
            if (ok) m_pos = shown;
        }
    SetPos(m_pos + delta);
    if (onChanged) onChanged(m_pos);
}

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

namespace {

QString ControlText(QWidget* w) {
    if (auto* e = dynamic_cast<QLineEdit*>(w)) return e->text();
    if (auto* p = dynamic_cast<QPlainTextEdit*>(w)) return p->toPlainText();
    if (auto* l = dynamic_cast<QLabel*>(w)) return l->text();
    if (auto* b = dynamic_cast<QAbstractButton*>(w)) return b->text();
    if (auto* c = dynamic_cast<QComboBox*>(w)) return c->currentText();
    return QString();
}

void SetControlText(QWidget* w, const QString& text) {
    if (auto* e = dynamic_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* p = dynamic_cast<QPlainTextEdit*>(w))
        p->setPlainText(text);
    else if (auto* l = dynamic_cast<QLabel*>(w))
        l->setText(text);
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

}  // namespace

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

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    if (pDX->Failed() || !pDX->m_bSaveAndValidate) return;
    if (value < minVal || value > maxVal)
        pDX->Fail(AFX_IDP_PARSE_INT_RANGE, {QString::number(minVal), QString::number(maxVal)});
}

void DDX_Radio(CDataExchange* pDX, unsigned id, int& value) {
    if (pDX->Failed()) return;
    pDX->PrepareCtrl(id);
    auto it = pDX->m_pDlgWnd->m_radioGroups.find(id);
    if (it == pDX->m_pDlgWnd->m_radioGroups.end()) return;
    std::vector<QAbstractButton*>& group = it->second;
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->isChecked()) value = static_cast<int>(i);
        return;
    }
    for (size_t i = 0; i < group.size(); ++i) {
        QAbstractButton* b = group[i];
        bool on = static_cast<int>(i) == value;
        // Exclusive groups do not allow unchecking the checked button directly.
        if (!on && b->isChecked()) {
            bool exclusive = b->autoExclusive();
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(exclusive);
        } else if (on) {
            b->setChecked(true);
        }
    }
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

CDialog::~CDialog() {
    m_dialog.reset();
}

QRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const {
    return QRect(x * m_baseX / 4, y * m_baseY / 8, cx * m_baseX / 4, cy * m_baseY / 8);
}

bool CDialog::CreateFromTemplate() {
    const DialogTemplateDef* def = m_template ? m_template : FindDialogTemplate(m_idTemplate);
    if (!def) return false;
    m_dialog.reset();
    m_controls.clear();
    m_tabOrder.clear();
    m_radioGroups.clear();
    m_defaultId = 0;
    m_ended = false;
    QWidget* parent = m_parent ? m_parent : static_cast<QWidget*>(AfxGetMainWnd());
    m_dialog.reset(new TemplateDialog(this, parent));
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
    QRect frame = MapDialogRect(0, 0, def->cx, def->cy);
    m_dialog->setFixedSize(frame.size());

    QWidget* previous = nullptr;
    std::vector<QAbstractButton*>* radioGroup = nullptr;
    unsigned radioGroupStart = 0;
    QButtonGroup* buttonGroup = nullptr;
    std::vector<std::pair<QLabel*, size_t>> mnemonicLabels;
    std::vector<QWidget*> created;
    for (int i = 0; i < def->count; ++i) {
        const DialogItemDef& item = def->items[i];
        QString text = QString::fromUtf8(item.text ? item.text : "");
        QWidget* w = nullptr;
        unsigned style = item.style;
        bool tabStop = (style & WS_TABSTOP) != 0;
        if (SameClass(item.className, "BUTTON")) {
            unsigned type = style & BS_TYPEMASK;
            if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
                auto* b = new QPushButton(text, m_dialog);
                b->setAutoDefault(false);
                if (type == BS_DEFPUSHBUTTON) {
                    b->setDefault(true);
                    m_defaultId = item.id;
                }
                unsigned id = item.id;
                QObject::connect(b, &QPushButton::clicked, m_dialog,
                                 [this, id] { PressButton(id); });
                w = b;
            } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == 0x5 ||
                       type == 0x6) {
                w = new QCheckBox(text, m_dialog);
            } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
                auto* r = new QRadioButton(text, m_dialog);
                // A group starts at the first radio button and at every WS_GROUP.
                if (!radioGroup || (style & WS_GROUP)) {
                    radioGroupStart = item.id;
                    radioGroup = &m_radioGroups[radioGroupStart];
                    buttonGroup = new QButtonGroup(m_dialog);
                }
                buttonGroup->addButton(r);
                radioGroup->push_back(r);
                w = r;
            } else if (type == BS_GROUPBOX) {
                auto* g = new QGroupBox(text, m_dialog);
                w = g;
                tabStop = false;
            } else {
                w = new QPushButton(text, m_dialog);
            }
            if (!(type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)) radioGroup = nullptr;
        } else if (SameClass(item.className, "STATIC")) {
            unsigned type = style & SS_TYPEMASK;
            if (type == SS_ICON) {
                auto* l = new QLabel(m_dialog);
                l->setPixmap(LoadAppIcon(text.toUInt()).pixmap(32, 32));
                w = l;
            } else if (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) {
                auto* f = new QFrame(m_dialog);
                f->setFrameStyle(type <= SS_WHITERECT ? (QFrame::Box | QFrame::Plain)
                                                      : (QFrame::Box | QFrame::Plain));
                w = f;
            } else if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME) {
                auto* f = new QFrame(m_dialog);
                f->setFrameStyle((type == SS_ETCHEDHORZ   ? QFrame::HLine
                                  : type == SS_ETCHEDVERT ? QFrame::VLine
                                                          : QFrame::Box) |
                                 QFrame::Sunken);
                w = f;
            } else {
                auto* l = new QLabel(m_dialog);
                l->setAlignment((type == SS_CENTER  ? Qt::AlignHCenter
                                 : type == SS_RIGHT ? Qt::AlignRight
                                                    : Qt::AlignLeft) |
                                Qt::AlignTop);
                l->setWordWrap(true);
                if (style & SS_NOPREFIX) {
                    l->setTextFormat(Qt::PlainText);
                    l->setText(text);
                } else {
                    l->setText(text);
                    if (text.contains(QLatin1Char('&')))
                        mnemonicLabels.emplace_back(l, created.size());
                }
                w = l;
            }
            tabStop = false;
        } else if (SameClass(item.className, "EDIT")) {
            if (style & ES_MULTILINE) {
                auto* p = new QPlainTextEdit(text, m_dialog);
                p->setReadOnly(style & ES_READONLY);
                w = p;
            } else {
                auto* e = new QLineEdit(text, m_dialog);
                e->setReadOnly(style & ES_READONLY);
                if (style & ES_NUMBER)
                    e->setValidator(new QRegularExpressionValidator(
                        QRegularExpression(QStringLiteral("[0-9]*")), e));
                e->setAlignment(style & ES_CENTER  ? Qt::AlignHCenter
                                : style & ES_RIGHT ? Qt::AlignRight
                                                   : Qt::AlignLeft);
                w = e;
            }
        } else if (SameClass(item.className, "msctls_updown32")) {
            auto* spin = new CSpinButtonCtrl(m_dialog, style & UDS_SETBUDDYINT);
            if ((style & UDS_AUTOBUDDY) && previous) spin->SetBuddy(previous);
            w = spin;
        } else if (SameClass(item.className, "SCROLLBAR")) {
            w = new QScrollBar(style & SBS_VERT ? Qt::Vertical : Qt::Horizontal, m_dialog);
        } else if (SameClass(item.className, "LISTBOX")) {
            w = new QListWidget(m_dialog);
        } else if (SameClass(item.className, "COMBOBOX")) {
            w = new QComboBox(m_dialog);
        } else {
            w = new QWidget(m_dialog);
        }
        QRect r = MapDialogRect(item.x, item.y, item.cx, item.cy);
        w->setGeometry(r);
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(w);
            spin && spin->GetBuddy() && (style & UDS_ALIGNRIGHT)) {
            // The arrows sit inside the right edge of their edit control.
            QRect b = spin->GetBuddy()->geometry();
            int width = std::max(r.width(), 12);
            spin->GetBuddy()->setGeometry(b.adjusted(0, 0, -width, 0));
            spin->setGeometry(b.right() - width + 1, b.top(), width, b.height());
        }
        if ((item.exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)))
            if (auto* f = dynamic_cast<QFrame*>(w))
                f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (dynamic_cast<QGroupBox*>(w)) w->lower();
        if (style & WS_DISABLED) w->setEnabled(false);
        if (!(style & WS_VISIBLE)) w->hide();
        bool passive = dynamic_cast<QLabel*>(w) || dynamic_cast<QGroupBox*>(w) ||
                       (dynamic_cast<QFrame*>(w) && !dynamic_cast<QAbstractScrollArea*>(w));
        w->setFocusPolicy(tabStop ? Qt::StrongFocus : passive ? Qt::NoFocus : Qt::ClickFocus);
        if (dynamic_cast<QRadioButton*>(w) || dynamic_cast<QScrollBar*>(w))
            w->setFocusPolicy(Qt::StrongFocus);
        if (item.id != kStaticId && item.id != 0) m_controls.emplace(item.id, w);
        w->setObjectName(QStringLiteral("ctrl%1").arg(item.id));
        if (w->focusPolicy() & Qt::TabFocus) m_tabOrder.push_back(w);
        created.push_back(w);
        previous = w;
    }
    // A mnemonic of a static text moves the focus to the control that follows it.
    for (auto& [label, index] : mnemonicLabels) {
        for (size_t j = index + 1; j < created.size(); ++j) {
            if (created[j]->focusPolicy() & Qt::TabFocus) {
                label->setBuddy(created[j]);
                break;
            }
        }
    }
    for (size_t i = 1; i < m_tabOrder.size(); ++i)
        QWidget::setTabOrder(m_tabOrder[i - 1], m_tabOrder[i]);
    return true;
}

QWidget* CDialog::GetDlgItem(unsigned id) const {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

QString CDialog::GetDlgItemText(unsigned id) const {
    return ControlText(GetDlgItem(id));
}

void CDialog::SetDlgItemText(unsigned id, const QString& text) {
    SetControlText(GetDlgItem(id), text);
}

void CDialog::CheckRadioButton(unsigned first, unsigned last, unsigned check) {
    for (unsigned id = first; id <= last; ++id)
        if (auto* b = GetDlgItemAs<QAbstractButton>(id)) {
            if (id == check) {
                b->setChecked(true);
            } else if (b->isChecked()) {
                bool exclusive = b->autoExclusive();
                b->setAutoExclusive(false);
                b->setChecked(false);
                b->setAutoExclusive(exclusive);
            }
        }
}

bool CDialog::IsDlgButtonChecked(unsigned id) const {
    auto* b = GetDlgItemAs<QAbstractButton>(id);
    return b && b->isChecked();
}

void CDialog::CheckDlgButton(unsigned id, bool check) {
    if (auto* b = GetDlgItemAs<QAbstractButton>(id)) b->setChecked(check);
}

std::vector<QWidget*> CDialog::TabOrder() const {
    return m_tabOrder;
}

void CDialog::PressButton(unsigned id) {
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
    else
        OnCommand(id);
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
    bool setFocus = OnInitDialog();
    if (setFocus && !m_tabOrder.empty()) {
        for (QWidget* w : m_tabOrder)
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
        m_dialog->exec();
    }
    int result = m_result;
    QDialog* dialog = m_dialog.release();
    m_controls.clear();
    m_tabOrder.clear();
    m_radioGroups.clear();
    dialog->deleteLater();
    return result;
}
