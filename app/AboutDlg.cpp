#include "app/AboutDlg.h"

#include <QLabel>

#include "resources/ResourceIds.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
CAboutDlg::~CAboutDlg() = default;

bool CAboutDlg::OnInitDialog() {
    bool result = CDialog::OnInitDialog();
    // The icon's control is taller than the icon, which a label would centre in it, below
    // the text; the icon sits at the control's left edge, its middle on the text's line.
    QLabel* icon = nullptr;
    QLabel* text = nullptr;
    for (QLabel* label : GetSafeHwnd()->findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
            icon = icon ? icon : label;
        else if (!label->text().isEmpty())
            text = text ? text : label;
    }
    if (icon && text) {
        const QSize size = icon->pixmap().deviceIndependentSize().toSize();
        const int line = text->fontMetrics().height();
        icon->setGeometry(icon->x(), text->y() + (line - size.height()) / 2, size.width(),
                          size.height());
    }
    return result;
}
