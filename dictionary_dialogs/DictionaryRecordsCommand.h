#pragma once
// One step of 「辞書の編集」 that undoes: the records an edit, a delete, an import or a
// suggested reading changed, with their bytes before and after.
#include <QString>
#include <QUndoCommand>
#include <vector>

#include "dictionary_dialogs/DictionaryTableModel.h"

class DictionaryRecordsCommand : public QUndoCommand {
public:
    DictionaryRecordsCommand(DictionaryTableModel& model, std::vector<RecordChange> changes,
                             const QString& text);

    void redo() override;
    void undo() override;

private:
    DictionaryTableModel& m_model;
    std::vector<RecordChange> m_changes;
};
