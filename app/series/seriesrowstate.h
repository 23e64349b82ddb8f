#pragma once

#include "app/query/entryquerystate.h"

#include <QStringList>
#include <optional>

namespace tessarine {

// One row of the Series tab: the `series` query for the row's name, and what its card is made from.
// The base is named in full: see the README, "Qt 6.4 work-arounds".
class SeriesRowState : public tessarine::EntryQueryState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString seriesName READ seriesName NOTIFY outcomeChanged)
    Q_PROPERTY(QStringList childNames READ childNames NOTIFY outcomeChanged)

public:
    explicit SeriesRowState(QObject *parent = nullptr);

    // The entry's `series_name`; the row's own name where the entry has no text there.
    QString seriesName() const { return m_seriesName.value_or(name()); }
    // The texts of the entry's `moviename_ref.children`, in order; other items name no episode.
    const QStringList &childNames() const { return m_childNames; }

protected:
    void outcomeArrived() override;

private:
    std::optional<QString> m_seriesName;
    QStringList m_childNames;
};

} // namespace tessarine
