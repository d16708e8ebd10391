#pragma once
// The rows of 「辞書の編集」 as the user asked for them: only the records whose word or
// reading holds the search text (a reading also by its kana as typed: ねこ finds ﾈｺ),
// sorted by any column with the empty cells after the others in either order and equal
// ones by record. A record edited or added while a search is on stays shown until the
// search changes, so that a row never slips away under the user's hands.
#include <QSortFilterProxyModel>
#include <QString>
#include <set>

class DictionaryFilterModel : public QSortFilterProxyModel {
public:
    explicit DictionaryFilterModel(QObject* parent = nullptr);

    void SetSearch(const QString& text);
    // Shows record whatever the search says, until the search changes.
    void Keep(int record);

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool Matches(int record) const;

    QString m_search;
    QString m_searchReading;  // the search text with its kana in half-width katakana
    std::set<int> m_kept;
};
