#include "editor/AudioExportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "editor/ViewSettings.h"

CAudioExportDialog::CAudioExportDialog(const ViewSettings& settings, const QString& folder,
                                       QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("音声ファイルに書き出す"));
    m_format = new QComboBox(this);
    m_format->addItems({QStringLiteral("WAV"), QStringLiteral("FLAC"), QStringLiteral("Ogg Vorbis"),
                        QStringLiteral("Opus"), QStringLiteral("MP3")});
    m_format->setCurrentIndex(std::clamp(settings.exportFormat, 0, m_format->count() - 1));
    m_split = new QCheckBox(QStringLiteral("章ごとにファイルを分ける(&S)"), this);
    m_split->setChecked(settings.exportSplit != 0);
    m_subtitles = new QComboBox(this);
    m_subtitles->addItems({QStringLiteral("なし"), QStringLiteral("SRT"), QStringLiteral("LRC"),
                           QStringLiteral("WebVTT")});
    m_subtitles->setCurrentIndex(std::clamp(settings.exportSubtitles, 0, m_subtitles->count() - 1));
    m_folder =
        new QLineEdit(settings.exportFolder.isEmpty() ? folder : settings.exportFolder, this);
    auto* browse = new QPushButton(QStringLiteral("参照(&B)..."), this);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(
            this, QStringLiteral("書き出すフォルダ"), m_folder->text());
        if (!chosen.isEmpty()) m_folder->setText(chosen);
    });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("形式(&F):"), m_format);
    form->addRow(QString(), m_split);
    form->addRow(QStringLiteral("字幕(&T):"), m_subtitles);
    // A row of two widgets has no buddy of its own: the label's key goes to the folder.
    auto* folderLabel = new QLabel(QStringLiteral("フォルダ(&D):"), this);
    folderLabel->setBuddy(m_folder);
    form->addRow(folderLabel, folderRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("書き出す"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void CAudioExportDialog::Store(ViewSettings& settings) const {
    settings.exportFormat = m_format->currentIndex();
    settings.exportSplit = m_split->isChecked() ? 1 : 0;
    settings.exportSubtitles = m_subtitles->currentIndex();
    settings.exportFolder = Folder();
}

QString CAudioExportDialog::Folder() const {
    return m_folder->text().trimmed();
}
