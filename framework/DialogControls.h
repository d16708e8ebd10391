#pragma once
// The controls of dialog templates, one small factory per window class ("BUTTON",
// "STATIC", "EDIT", "SCROLLBAR", "msctls_updown32", ...). A factory makes the widget as a
// child of the dialog window and wires its messages to the dialog object; placing,
// focus, groups, buddies and tab order are done afterwards for all controls at once.
#include <QString>
#include <Qt>

#include "framework/Dialog.h"

class QWidget;

struct MadeControl {
    QWidget* widget;
    ControlKind kind;
    Qt::FocusPolicy focusWithoutTabStop;  // how the control takes the focus when clicked
};

// Never fails: an unknown class gives an empty widget.
MadeControl MakeDialogControl(CDialog& dlg, const DialogItemDef& item, QWidget* parent);

// A control's text as it reads, without the & that marks its mnemonic ("&Save" is "Save").
QString WithoutMnemonic(QString text);

// Whether text fits the visible width of a single-line edit control (the limit of
// boxes without ES_AUTOHSCROLL).
bool EditTextFits(const QWidget* edit, const QString& text);
