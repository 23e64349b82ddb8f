#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace tessarine {

// The first min(names, limit) of a list of names, as rows of a lazily built list. Raising the limit adds rows
// at the end and lowering it removes them there, so the rows already built stay, and so do their running
// queries; only a different list of names replaces the rows.
class VisibleNamesModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { NameRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void setNames(const QStringList &names);
    void setLimit(int limit);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    static int visibleCount(qsizetype names, int limit);

    QStringList m_names;
    int m_limit = 0;
};

} // namespace tessarine
