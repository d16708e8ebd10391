#include "app/AboutDlg.h"

#include <QLabel>
#include <QTextBrowser>
#include <algorithm>

#include "editor/HelpWindow.h"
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
    AddCredits();
    return result;
}

void CAboutDlg::AddCredits() {
    // Below dialog 100 as the template has it: the software the readings are suggested
    // with, with the notices their terms ask to be shown.
    QWidget* dialog = GetSafeHwnd();
    const QString credits = ReadHelpResource(QStringLiteral("licenses.html"));
    if (!dialog || credits.isEmpty()) return;
    const int width = std::max(dialog->width(), 420);
    const int top = dialog->height();
    constexpr int kHeight = 220;
    constexpr int kMargin = 8;
    auto* browser = new QTextBrowser(dialog);
    browser->setObjectName(QStringLiteral("Credits"));
    browser->setHtml(credits);
    browser->setGeometry(kMargin, top, width - 2 * kMargin, kHeight);
    browser->setFocusPolicy(Qt::ClickFocus);  // Enter still presses OK
    browser->show();
    dialog->setFixedSize(width, top + kHeight + kMargin);
}
