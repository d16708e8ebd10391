#include "dictionary_dialogs/DictionaryFilterModel.h"

#include "dictionary_dialogs/DictionaryTableModel.h"
#include "framework/Cp932Text.h"

DictionaryFilterModel::DictionaryFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void DictionaryFilterModel::SetSearch(const QString& text) {
    m_search = text;
    m_searchReading = QStringFromCp932(HalfWidthReading(Cp932FromQString(text)));
    m_kept.clear();
    invalidateFilter();
}

void DictionaryFilterModel::Keep(int record) {
    if (m_search.isEmpty() || !m_kept.insert(record).second || Matches(record)) return;
    invalidateFilter();  // it was hidden
}

bool DictionaryFilterModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Kept before the edit reaches the records, so that the row stays where it is shown.
    Keep(mapToSource(index).row());
    return QSortFilterProxyModel::setData(index, value, role);
}

bool DictionaryFilterModel::Matches(int record) const {
    if (m_search.isEmpty()) return true;
    const QAbstractItemModel* source = sourceModel();
    const QString word = source->index(record, DictionaryTableModel::kWordColumn).data().toString();
    const QString reading =
        source->index(record, DictionaryTableModel::kReadingColumn).data().toString();
    return word.contains(m_search) || reading.contains(m_search) ||
           reading.contains(m_searchReading);
}

bool DictionaryFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return m_kept.count(sourceRow) != 0 || Matches(sourceRow);
}

bool DictionaryFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // A descending sort asks whether right < left: so the empty cells come last both ways,
    // and equal cells keep record order both ways.
    const bool descending = sortOrder() == Qt::DescendingOrder;
    const QVariant a = left.data(), b = right.data();
    const bool empty = a.toString().isEmpty(), otherEmpty = b.toString().isEmpty();
    if (empty != otherEmpty) return descending ? empty : otherEmpty;
    if (a == b) return descending ? left.row() > right.row() : left.row() < right.row();
    return QSortFilterProxyModel::lessThan(left, right);
}
