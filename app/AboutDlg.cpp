#include "app/AboutDlg.h"

#include <QApplication>
#include <QLabel>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <algorithm>
#include <utility>

#include "core/MessageBox.h"
#include "editor/HelpWindow.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

CAboutDlg::CAboutDlg(std::string dictionary, std::string mecab)
    : CDialog(IDD_ABOUTBOX), m_dictionary(std::move(dictionary)), m_mecab(std::move(mecab)) {}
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
    // The dictionary file in use, between the version and the OK button, cut in the
    // middle when the path is longer than the box is wide (the whole path as a tip).
    const QWidget* ok = GetDlgItem(IDOK);
    if (text && ok && !m_dictionary.empty()) {
        const QString whole = QStringLiteral("辞書: ") + QString::fromStdString(m_dictionary);
        auto* dictionary = new QLabel(GetSafeHwnd());
        dictionary->setObjectName(QStringLiteral("dictionaryPath"));
        dictionary->setFont(QApplication::font());  // a path wants more room than the title
        const int left = icon ? icon->x() : text->x();
        const int width = GetSafeHwnd()->width() - 2 * left;
        dictionary->setText(dictionary->fontMetrics().elidedText(whole, Qt::ElideMiddle, width));
        dictionary->setToolTip(whole);
        const int top = text->y() + 2 * text->fontMetrics().height();
        dictionary->setGeometry(left, top, width, dictionary->fontMetrics().height());
        dictionary->show();
    }
    AddCredits();
    return result;
}

void CAboutDlg::AddCredits() {
    // Below dialog 100 as the template has it: the software the readings are suggested
    // with, with the notices their terms ask to be shown.
    QWidget* dialog = GetSafeHwnd();
    QString credits = ReadHelpResource(QStringLiteral("licenses.html"));
    if (!dialog || credits.isEmpty()) return;
    // First, which MeCab dictionary suggests the readings (or that none can).
    if (!m_mecab.empty())
        credits = QStringLiteral("<p>読みの候補を出す MeCab の辞書: ") +
                  QString::fromStdString(m_mecab).toHtmlEscaped() + QStringLiteral("</p>") +
                  credits;
    // Above it the version, as --version tells it: the title keeps its own caption.
    credits = QStringLiteral("<p>murmo (ミュルモ) %1</p>")
                  .arg(QString::fromLatin1(VersionInfo().fileVersion)) +
              credits;
    const int width = std::max(dialog->width(), 420);
    const int top = dialog->height();
    constexpr int kHeight = 220;
    constexpr int kMargin = 8;
    auto* browser = new QTextBrowser(dialog);
    browser->setObjectName(QStringLiteral("Credits"));
    // In the application's font, as the dictionary's line above it (the dialog's own font
    // is the title's size), the headings too (they stay bold): no text of the notices is
    // larger than the rest of the box.
    browser->setFont(QApplication::font());
    browser->setHtml(credits);
    QTextCursor all(browser->document());
    all.select(QTextCursor::Document);
    QTextCharFormat sameSize;
    sameSize.setProperty(QTextFormat::FontSizeAdjustment, 0);
    all.mergeCharFormat(sameSize);
    browser->setGeometry(kMargin, top, width - 2 * kMargin, kHeight);
    browser->setFocusPolicy(Qt::ClickFocus);  // Enter still presses OK
    browser->show();
    dialog->setFixedSize(width, top + kHeight + kMargin);
}
