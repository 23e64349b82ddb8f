#pragma once

#include <QAbstractListModel>
#include <QJsonArray>
#include <QStringList>
#include <functional>
#include <vector>

namespace tessarine {

// The first min(names, limit) of a list of names, as rows of a lazily built list. Raising the limit adds rows
// at the end and lowering it removes them there, so the rows already built stay, and so do their running
// queries. A different list of names changes only the rows that differ: a row whose name is still shown stays
// (moved up or down by what was inserted or removed before it), and so does the list's position.
class VisibleNamesModel : public QAbstractListModel {
    Q_OBJECT

public:
    // A row is prepared once its list has come near it, and stays so while the list keeps it built (the list says
    // both).
    enum Role { NameRole = Qt::UserRole + 1, PreparedRole };

    using QAbstractListModel::QAbstractListModel;

    // The texts among `values` name the rows, in order; anything else names none. The array is kept as it is (an
    // answer's list is shared with the answer, not copied) and only the shown names are made into strings.
    void setNames(const QJsonArray &values);
    void setNames(const QStringList &names) { setNames(QJsonArray::fromStringList(names)); }
    void setLimit(int limit);
    // Marks the shown rows `first` to `last` prepared.
    void prepare(int first, int last);
    // Marks the prepared rows for which `stillBuilt` answers false not prepared.
    void unprepareUnless(const std::function<bool(int)> &stillBuilt);
    qsizetype nameCount() const { return m_nameCount; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QStringList visibleNames() const;
    QString nameAt(qsizetype position) const;
    // Makes the shown rows `target` through the smallest set of insertions, removals and changes.
    void showNames(const QStringList &target);
    // Turns the `removed` rows at `row` into the `inserted` names from `target` at `targetRow`: as many as
    // both have are changed in place, the rest are removed or inserted.
    void replaceRows(int row, int removed, const QStringList &target, int targetRow, int inserted);
    void insertShown(int row, const QStringList &names);
    void removeShown(int row, int count);

    QJsonArray m_values;
    // Where each name lies among the values; empty when every value is a text, as in every answer so far, so that a
    // long list costs nothing beyond itself.
    std::vector<qsizetype> m_textPositions;
    qsizetype m_nameCount = 0;
    QStringList m_shown;
    QList<bool> m_prepared; // beside m_shown
    int m_limit = 0;
};

} // namespace tessarine
