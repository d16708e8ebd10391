#include "dictionary_dialogs/DictionaryRecordsCommand.h"

#include <utility>

DictionaryRecordsCommand::DictionaryRecordsCommand(DictionaryTableModel& model,
                                                   std::vector<RecordChange> changes,
                                                   const QString& text)
    : QUndoCommand(text), m_model(model), m_changes(std::move(changes)) {}

void DictionaryRecordsCommand::redo() {
    m_model.Apply(m_changes, true);
}

void DictionaryRecordsCommand::undo() {
    m_model.Apply(m_changes, false);
}
