#include "framework/DialogControls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionFrame>
#include <QValidator>
#include <iterator>

#include "core/Cp932.h"
#include "resources/Resources.h"

namespace {

// Icons in dialogs have the platform's icon size, whatever the template's size.
constexpr int kIconSize = 32;

// A single-line edit box that knows the width its text may use.
class DialogEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    int VisibleTextWidth() const {
        QStyleOptionFrame option;
        initStyleOption(&option);
        QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        r = r.marginsRemoved(textMargins());
        // QLineEdit keeps a margin of 2 pixels on each side and the cursor's width.
        return r.width() - 2 * 2 - 1;
    }
};

// What an edit box of a dialog accepts, checked on every change a user makes (typing,
// paste, drop, input method): characters without a code page 932 form become "?", as
// in the editor; ES_NUMBER takes digits only; a box without ES_AUTOHSCROLL refuses
// text wider than it shows. Text set by the program is not refused.
class DialogEditValidator : public QValidator {
public:
    DialogEditValidator(DialogEdit* edit, unsigned style)
        : QValidator(edit), m_edit(edit), m_style(style) {}

    State validate(QString& input, int& pos) const override {
        QString clean;
        clean.reserve(input.size());
        int cursor = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c.isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate()) {
                if (i + 1 < pos) --cursor;  // two units become one "?"
                ++i;
                clean.append(u'?');
            } else {
                clean.append(cp932::HasForm(c.unicode()) ? c : QChar(u'?'));
            }
        }
        if (m_style & ES_NUMBER)
            for (QChar c : clean)
                if (!c.isDigit() || c.unicode() > 0x7F) return Invalid;
        if (!(m_style & ES_AUTOHSCROLL) && !EditTextFits(m_edit, clean)) return Invalid;
        input = clean;
        pos = cursor;
        return Acceptable;
    }

private:
    DialogEdit* m_edit;
    unsigned m_style;
};

bool HasBorder(const DialogItemDef& item) {
    return (item.style & WS_BORDER) || (item.exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
}

// ---------------------------------------------------------------------------------
// Buttons

// A radio button drawn as a push button (BS_PUSHLIKE). To a screen reader it stays a
// radio button, one of a group of which one is chosen; Qt would call a checkable push
// button a check box. The button down is drawn in the colours of a selection and in bold,
// the others raised and plain: the style's own pushed look differs from the raised one by
// a shade only.
class PushLikeRadioButton : public QPushButton {
public:
    explicit PushLikeRadioButton(QWidget* parent) : QPushButton(parent) {
        setStyleSheet(QString::fromLatin1(
            "QPushButton { background: palette(button); color: palette(button-text);"
            " border: 1px solid palette(dark); border-radius: 3px; }"
            "QPushButton:hover:!checked { background: palette(light); }"
            "QPushButton:checked { background: palette(highlight);"
            " color: palette(highlighted-text); border: 2px solid palette(shadow);"
            " font-weight: bold; }"));
    }
};

class PushLikeRadioAccessible : public QAccessibleWidget {
public:
    explicit PushLikeRadioAccessible(QPushButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Button()->isChecked();
        return state;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && Button()->accessibleName().isEmpty())
            return WithoutMnemonic(Button()->text());
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction())
            Button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QPushButton* Button() const { return static_cast<QPushButton*>(widget()); }
};

QAccessibleInterface* PushLikeRadioFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QPushButton")) return nullptr;
    auto* button = dynamic_cast<PushLikeRadioButton*>(object);
    return button ? new PushLikeRadioAccessible(button) : nullptr;
}

// Once, before the first push-like radio button is made.
void InstallPushLikeRadioFactory() {
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(PushLikeRadioFactory);
        return true;
    }();
}

QAbstractButton* MakeButtonWidget(const DialogItemDef& item, const QString& text, QWidget* parent,
                                  ControlKind& kind) {
    const unsigned type = item.style & BS_TYPEMASK;
    const bool pushLike = (item.style & BS_PUSHLIKE) != 0;
    switch (type) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: {
            kind = ControlKind::CheckBox;
            if (pushLike) {
                auto* b = new QPushButton(text, parent);
                b->setCheckable(true);
                b->setAutoDefault(false);
                return b;
            }
            auto* box = new QCheckBox(text, parent);
            box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
            return box;
        }
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: {
            kind = ControlKind::RadioButton;
            QAbstractButton* b = nullptr;
            if (pushLike) {
                InstallPushLikeRadioFactory();
                // The text once the button is made: Qt settles which accessible
                // interface a widget has the first time it is told of a change.
                auto* push = new PushLikeRadioButton(parent);
                push->setText(text);
                push->setAutoDefault(false);
                b = push;
            } else {
                b = new QRadioButton(text, parent);
            }
            // The dialog keeps its groups exclusive itself (a group may be left with
            // none checked).
            b->setCheckable(true);
            b->setAutoExclusive(false);
            return b;
        }
        default: {
            kind = ControlKind::PushButton;
            auto* b = new QPushButton(text, parent);
            b->setAutoDefault(false);
            b->setDefault(type == BS_DEFPUSHBUTTON);
            return b;
        }
    }
}

MadeControl MakeButton(CDialog& dlg, const DialogItemDef& item, QWidget* parent) {
    const QString text = QString::fromUtf8(item.text ? item.text : "");
    if ((item.style & BS_TYPEMASK) == BS_GROUPBOX)
        return {new QGroupBox(text, parent), ControlKind::GroupBox, Qt::NoFocus};
    ControlKind kind = ControlKind::PushButton;
    QAbstractButton* b = MakeButtonWidget(item, text, parent, kind);
    const unsigned id = item.id;
    QObject::connect(b, &QAbstractButton::clicked, parent, [&dlg, id] { dlg.ButtonClicked(id); });
    return {b, kind, Qt::ClickFocus};
}

// ---------------------------------------------------------------------------------
// Static controls

MadeControl MakeStatic(CDialog&, const DialogItemDef& item, QWidget* parent) {
    const QString text = QString::fromUtf8(item.text ? item.text : "");
    const unsigned type = item.style & SS_TYPEMASK;
    if (type == SS_ICON) {
        auto* label = new QLabel(parent);
        label->setPixmap(LoadAppIcon(text.toUInt()).pixmap(kIconSize, kIconSize));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return {label, ControlKind::Static, Qt::NoFocus};
    }
    if (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) {
        // Rectangles are filled, frames are outlines, in the black, grey or white of the
        // window frame, the desktop and the window background.
        static constexpr QPalette::ColorRole kRoles[] = {QPalette::WindowText, QPalette::Mid,
                                                         QPalette::Base};
        const bool filled = type <= SS_WHITERECT;
        const QPalette::ColorRole role =
            kRoles[(type - (filled ? SS_BLACKRECT : SS_BLACKFRAME)) % std::size(kRoles)];
        auto* frame = new QFrame(parent);
        QPalette palette = frame->palette();
        if (filled) {
            palette.setColor(QPalette::Window, palette.color(role));
            frame->setAutoFillBackground(true);
        } else {
            palette.setColor(QPalette::WindowText, palette.color(role));
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        }
        frame->setPalette(palette);
        return {frame, ControlKind::Static, Qt::NoFocus};
    }
    if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME) {
        auto* frame = new QFrame(parent);
        const int shape = type == SS_ETCHEDHORZ   ? QFrame::HLine
                          : type == SS_ETCHEDVERT ? QFrame::VLine
                                                  : QFrame::Box;
        frame->setFrameStyle(shape | QFrame::Sunken);
        return {frame, ControlKind::Static, Qt::NoFocus};
    }
    auto* label = new QLabel(parent);
    const Qt::Alignment horizontal = type == SS_CENTER  ? Qt::AlignHCenter
                                     : type == SS_RIGHT ? Qt::AlignRight
                                                        : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    label->setWordWrap(true);
    if (item.style & SS_NOPREFIX) label->setTextFormat(Qt::PlainText);
    label->setText(text);
    if (HasBorder(item)) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return {label, ControlKind::Static, Qt::NoFocus};
}

// ---------------------------------------------------------------------------------
// Edit controls

MadeControl MakeEdit(CDialog&, const DialogItemDef& item, QWidget* parent) {
    const QString text = QString::fromUtf8(item.text ? item.text : "");
    if (item.style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(text, parent);
        edit->setReadOnly(item.style & ES_READONLY);
        if (!HasBorder(item)) edit->setFrameStyle(QFrame::NoFrame);
        return {edit, ControlKind::Edit, Qt::ClickFocus};
    }
    auto* edit = new DialogEdit(text, parent);
    edit->setReadOnly(item.style & ES_READONLY);
    edit->setFrame(HasBorder(item));
    edit->setAlignment((item.style & ES_CENTER)  ? Qt::AlignHCenter
                       : (item.style & ES_RIGHT) ? Qt::AlignRight
                                                 : Qt::AlignLeft);
    edit->setValidator(new DialogEditValidator(edit, item.style));
    return {edit, ControlKind::Edit, Qt::ClickFocus};
}

// ---------------------------------------------------------------------------------
// Scroll bars, up-down controls, lists

MadeControl MakeScrollBar(CDialog& dlg, const DialogItemDef& item, QWidget* parent) {
    auto* bar = new CScrollBar((item.style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
    bar->onScroll = [&dlg, bar](unsigned code, int pos) { dlg.SendScroll(bar, code, pos); };
    return {bar, ControlKind::ScrollBar, Qt::ClickFocus};
}

MadeControl MakeUpDown(CDialog& dlg, const DialogItemDef& item, QWidget* parent) {
    auto* spin = new CSpinButtonCtrl(item.style, parent);
    const unsigned id = item.id;
    spin->onDeltaPos = [&dlg, id](NMUPDOWN& nm) { return dlg.SendNotify(id, &nm.hdr); };
    // Without a buddy the arrow keys reach the control only when it has the focus.
    const bool keys = (item.style & UDS_ARROWKEYS) && !(item.style & UDS_AUTOBUDDY);
    return {spin, ControlKind::UpDown, keys ? Qt::ClickFocus : Qt::NoFocus};
}

MadeControl MakeListBox(CDialog&, const DialogItemDef&, QWidget* parent) {
    return {new QListWidget(parent), ControlKind::ListBox, Qt::ClickFocus};
}

MadeControl MakeComboBox(CDialog&, const DialogItemDef&, QWidget* parent) {
    return {new QComboBox(parent), ControlKind::ComboBox, Qt::ClickFocus};
}

using Factory = MadeControl (*)(CDialog&, const DialogItemDef&, QWidget*);
struct FactoryEntry {
    const char* className;
    Factory make;
};
constexpr FactoryEntry kFactories[] = {
    {"BUTTON", MakeButton},       {"STATIC", MakeStatic},          {"EDIT", MakeEdit},
    {"SCROLLBAR", MakeScrollBar}, {"msctls_updown32", MakeUpDown}, {"LISTBOX", MakeListBox},
    {"COMBOBOX", MakeComboBox},
};

}  // namespace

QString WithoutMnemonic(QString text) {
    return text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
}

bool EditTextFits(const QWidget* edit, const QString& text) {
    auto* box = dynamic_cast<const DialogEdit*>(edit);
    if (!box) return true;
    return box->fontMetrics().horizontalAdvance(text) <= box->VisibleTextWidth();
}

MadeControl MakeDialogControl(CDialog& dlg, const DialogItemDef& item, QWidget* parent) {
    // Window class names are matched without regard to case, as the platform does.
    const QLatin1StringView name(item.className ? item.className : "");
    for (const FactoryEntry& entry : kFactories)
        if (name.compare(QLatin1StringView(entry.className), Qt::CaseInsensitive) == 0)
            return entry.make(dlg, item, parent);
    return {new QWidget(parent), ControlKind::Other, Qt::NoFocus};
}
