/*
 * Keeps a list's rows equal to the first names of a JSON array and tells views of each difference
 * in small steps. A new limit adds or cuts rows at the end, while new names go through an edit
 * script whose stretches replaceRows applies. The shown names and their prepared flags are
 * parallel lists, so insertShown and removeShown change both between the model's begin and end
 * calls.
 */
#include "app/query/visiblenamesmodel.h"

#include "app/query/editscript.h"

#include <algorithm>

namespace tessarine {

namespace {
// Beyond this many insertions and removals the rows are changed in place instead: the search for the fewest
// edits grows with the square of their number.
constexpr int maxSearchedEdits = 1000;
} // namespace

QString VisibleNamesModel::nameAt(qsizetype position) const
{
    // For the values [1, "a", "b"] the positions are [1, 2], so name 0 is read from value 1. An
    // array without any text also leaves the positions empty, but its name count is 0, so
    // visibleNames reads nothing.
    return m_values.at(m_textPositions.empty() ? position : m_textPositions.at(size_t(position))).toString();
}

QStringList VisibleNamesModel::visibleNames() const
{
    // A negative limit shows no names, and a limit of 8 over 5 names shows 5.
    const qsizetype count = std::clamp<qsizetype>(m_limit, 0, m_nameCount);
    QStringList names;
    names.reserve(count);
    for (qsizetype position = 0; position < count; ++position)
        names.append(nameAt(position));
    return names;
}

void VisibleNamesModel::setNames(const QJsonArray &values)
{
    // An equal list is kept all the same: it is the newest answer's, which the cache and the outcome share, so
    // one copy of a long list lives instead of two.
    const bool same = values == m_values;
    m_values = values;
    if (same)
        return;
    // The positions and the count must match the new values before visibleNames runs, because
    // nameAt reads through them.
    m_textPositions.clear();
    m_nameCount = values.size();
    if (!std::all_of(values.begin(), values.end(), [](const auto &value) { return value.isString(); })) {
        for (qsizetype position = 0; position < values.size(); ++position) {
            if (values.at(position).isString())
                m_textPositions.push_back(position);
        }
        m_nameCount = qsizetype(m_textPositions.size());
    }
    showNames(visibleNames());
}

void VisibleNamesModel::setLimit(int limit)
{
    m_limit = limit;
    // The rows already show the start of the current names, so the old and new lists differ only
    // in their tail and comparing sizes is enough.
    const QStringList target = visibleNames();
    if (target.size() > m_shown.size())
        insertShown(int(m_shown.size()), target.sliced(m_shown.size()));
    else if (target.size() < m_shown.size())
        removeShown(int(target.size()), int(m_shown.size() - target.size()));
}

void VisibleNamesModel::showNames(const QStringList &target)
{
    const auto steps = shortestEditScript(m_shown, target, maxSearchedEdits);
    // Without a script all rows form one stretch: 600 shown and 700 wanted names with none in
    // common need 1300 edits, so 600 rows change in place and 100 are inserted.
    if (!steps) {
        replaceRows(0, int(m_shown.size()), target, 0, int(target.size()));
        return;
    }
    int row = 0;
    int targetRow = 0;
    for (auto step = steps->begin(); step != steps->end();) {
        if (*step == EditStep::Keep) {
            ++row;
            ++targetRow;
            ++step;
            continue;
        }
        // A stretch between two kept rows: its removals are consecutive rows here, its insertions consecutive
        // names there, in whatever order the script lists them.
        int removed = 0;
        int inserted = 0;
        for (; step != steps->end() && *step != EditStep::Keep; ++step)
            ++(*step == EditStep::Remove ? removed : inserted);
        replaceRows(row, removed, target, targetRow, inserted);
        // Rows are counted in the list as already changed, so the removed ones do not count. Going
        // from A B C to A X Y C, row 1 turns from B into X, Y goes in at row 2, and the walk
        // resumes with C at row 3.
        row += inserted;
        targetRow += inserted;
    }
}

void VisibleNamesModel::replaceRows(int row, int removed, const QStringList &target, int targetRow, int inserted)
{
    // A row changed in place keeps its prepared flag, so its name is the one role announced.
    const int changed = std::min(removed, inserted);
    if (changed > 0) {
        for (int i = 0; i < changed; ++i)
            m_shown[row + i] = target.at(targetRow + i);
        emit dataChanged(index(row), index(row + changed - 1), { NameRole });
    }
    if (removed > changed)
        removeShown(row + changed, removed - changed);
    if (inserted > changed)
        insertShown(row + changed, target.sliced(targetRow + changed, inserted - changed));
}

void VisibleNamesModel::insertShown(int row, const QStringList &names)
{
    // The last row is inclusive: two names at row 3 announce rows 3 to 4. Callers pass at least
    // one name, as an empty list would end before it starts.
    beginInsertRows({}, row, row + int(names.size()) - 1);
    for (qsizetype i = 0; i < names.size(); ++i)
        m_shown.insert(row + i, names.at(i));
    m_prepared.insert(row, names.size(), false);
    endInsertRows();
}

void VisibleNamesModel::removeShown(int row, int count)
{
    beginRemoveRows({}, row, row + count - 1);
    m_shown.remove(row, count);
    m_prepared.remove(row, count);
    endRemoveRows();
}

void VisibleNamesModel::prepare(int first, int last)
{
    // An empty range, with last below first, prepares nothing.
    first = std::max(first, 0);
    last = std::min(last, int(m_shown.size()) - 1);
    for (int row = first; row <= last; ++row) {
        if (m_prepared.at(row))
            continue;
        // Each stretch of rows not yet prepared is announced as one change.
        int end = row;
        // With row 2 of rows 0 to 3 already prepared, the signals cover 0 to 1 and then 3 alone.
        while (end + 1 <= last && !m_prepared.at(end + 1))
            ++end;
        std::fill(m_prepared.begin() + row, m_prepared.begin() + end + 1, true);
        emit dataChanged(index(row), index(end), { PreparedRole });
        row = end;
    }
}

void VisibleNamesModel::unprepareUnless(const std::function<bool(int)> &stillBuilt)
{
    for (int row = 0; row < m_prepared.size(); ++row) {
        if (m_prepared.at(row) && !stillBuilt(row)) {
            m_prepared[row] = false;
            emit dataChanged(index(row), index(row), { PreparedRole });
        }
    }
}

int VisibleNamesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant VisibleNamesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case NameRole:
        return m_shown.at(index.row());
    case PreparedRole:
        return m_prepared.at(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> VisibleNamesModel::roleNames() const
{
    return { { NameRole, "name" }, { PreparedRole, "prepared" } };
}

} // namespace tessarine
