/*
 * Presents a growing prefix of a name list to Qt's views: setNames() resets the model, while
 * setLimit() announces just the rows that appear or disappear at the end.
 */
#include "app/common/visiblenamesmodel.h"

#include <algorithm>

namespace tessarine {

int VisibleNamesModel::visibleCount(qsizetype names, int limit)
{
    // A negative limit counts as zero, so std::clamp never gets an upper bound below its lower
    // one.
    return int(std::clamp<qsizetype>(names, 0, std::max(limit, 0)));
}

void VisibleNamesModel::setNames(const QStringList &names)
{
    if (names == m_names)
        return;
    beginResetModel();
    m_names = names;
    endResetModel();
}

void VisibleNamesModel::setLimit(int limit)
{
    // With 10 names, going from limit 4 to 20 inserts rows 4 to 9. Going from 20 to 30 changes no
    // row, yet the limit is stored for a later list.
    const int before = rowCount();
    const int after = visibleCount(m_names.size(), limit);
    if (after > before)
        beginInsertRows({}, before, after - 1);
    else if (after < before)
        beginRemoveRows({}, after, before - 1);
    m_limit = limit;
    if (after > before)
        endInsertRows();
    else if (after < before)
        endRemoveRows();
}

int VisibleNamesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : visibleCount(m_names.size(), m_limit);
}

QVariant VisibleNamesModel::data(const QModelIndex &index, int role) const
{
    if (role != NameRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return m_names.at(index.row());
}

QHash<int, QByteArray> VisibleNamesModel::roleNames() const
{
    return { { NameRole, "name" } };
}

} // namespace tessarine
