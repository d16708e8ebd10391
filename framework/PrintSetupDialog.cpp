#include "framework/PrintSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/MessageBox.h"

std::function<bool(CPrintSetupDialog&)> CPrintSetupDialog::s_hook;

namespace {
// Paper sizes offered when the printer names none of its own.
const QPageSize::PageSizeId kCommonSizes[] = {
    QPageSize::A4,     QPageSize::B5,    QPageSize::A5,      QPageSize::A3,
    QPageSize::Letter, QPageSize::Legal, QPageSize::Postcard};
}  // namespace

CPrintSetupDialog::CPrintSetupDialog(QPrinter& printer, QWidget* parent)
    : QDialog(parent), m_printer(printer) {
    setWindowTitle(QStringLiteral("プリンタの設定"));
    auto* layout = new QVBoxLayout(this);

    auto* printerGroup = new QGroupBox(QStringLiteral("プリンタ"), this);
    auto* printerForm = new QFormLayout(printerGroup);
    m_printers = new QComboBox(printerGroup);
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        m_printers->addItem(
            name == defaultName ? name + QStringLiteral(" (通常使うプリンタ)") : name, name);
    const int current = m_printers->findData(printer.printerName());
    if (current >= 0) m_printers->setCurrentIndex(current);
    if (m_printers->count() == 0) {
        m_printers->addItem(QStringLiteral("(プリンタがインストールされていません)"), QString());
        m_printers->setEnabled(false);
    }
    printerForm->addRow(QStringLiteral("プリンタ名(&N):"), m_printers);
    layout->addWidget(printerGroup);

    auto* lower = new QHBoxLayout;
    auto* paperGroup = new QGroupBox(QStringLiteral("用紙"), this);
    auto* paperForm = new QFormLayout(paperGroup);
    m_paper = new QComboBox(paperGroup);
    paperForm->addRow(QStringLiteral("サイズ(&Z):"), m_paper);
    lower->addWidget(paperGroup, 1);

    auto* orientationGroup = new QGroupBox(QStringLiteral("印刷の向き"), this);
    auto* orientation = new QVBoxLayout(orientationGroup);
    m_portrait = new QRadioButton(QStringLiteral("縦(&O)"), orientationGroup);
    m_landscape = new QRadioButton(QStringLiteral("横(&A)"), orientationGroup);
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)
        ->setChecked(true);
    lower->addWidget(orientationGroup);
    layout->addLayout(lower);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    FillPaperSizes();
    connect(m_printers, &QComboBox::currentIndexChanged, this, [this] { FillPaperSizes(); });
}

void CPrintSetupDialog::FillPaperSizes() {
    const QPageSize::PageSizeId chosen =
        m_paper->count() > 0 ? static_cast<QPageSize::PageSizeId>(m_paper->currentData().toInt())
                             : m_printer.pageLayout().pageSize().id();
    m_paper->clear();
    QList<QPageSize> sizes =
        QPrinterInfo::printerInfo(m_printers->currentData().toString()).supportedPageSizes();
    if (sizes.isEmpty())
        for (QPageSize::PageSizeId id : kCommonSizes) sizes.append(QPageSize(id));
    for (const QPageSize& size : sizes)
        if (size.id() != QPageSize::Custom)
            m_paper->addItem(size.name(), static_cast<int>(size.id()));
    const int index = m_paper->findData(static_cast<int>(chosen));
    m_paper->setCurrentIndex(index >= 0 ? index : 0);
}

void CPrintSetupDialog::Apply() {
    const QString name = m_printers->currentData().toString();
    if (!name.isEmpty()) {
        m_printer.setOutputFormat(QPrinter::NativeFormat);
        m_printer.setPrinterName(name);
    }
    if (m_paper->count() > 0)
        m_printer.setPageSize(
            QPageSize(static_cast<QPageSize::PageSizeId>(m_paper->currentData().toInt())));
    m_printer.setPageOrientation(m_landscape->isChecked() ? QPageLayout::Landscape
                                                          : QPageLayout::Portrait);
}

int CPrintSetupDialog::DoModal() {
    const bool ok = s_hook ? s_hook(*this) : exec() == QDialog::Accepted;
    if (!ok) return IDCANCEL;
    Apply();
    return IDOK;
}
