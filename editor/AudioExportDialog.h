#pragma once
// ファイル → 「音声ファイルに書き出す...」: the format, one file per chapter or one file
// with chapter marks, the subtitles and the folder, from and back to the view settings.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
struct ViewSettings;

class CAudioExportDialog : public QDialog {
public:
    // folder: the one shown when the settings name none (the document's).
    CAudioExportDialog(const ViewSettings& settings, const QString& folder, QWidget* parent);

    // The choices into settings (after the dialog was accepted).
    void Store(ViewSettings& settings) const;
    QString Folder() const;

private:
    QComboBox* m_format;
    QCheckBox* m_split;
    QComboBox* m_subtitles;
    QLineEdit* m_folder;
};
