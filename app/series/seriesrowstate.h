#pragma once

#include "app/query/queryboundstate.h"

#include <QStringList>
#include <optional>

namespace tessarine {

// One row of the Series tab: the `series` query for the row's name, what its card is made from, and what the row
// shows: the error, else the card or, without an entry (none, null, or not a field map), "Fetching the Movie".
// The base is named in full: see the README, "Qt 6.4 work-arounds".
class SeriesRowState : public tessarine::QueryBoundState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString seriesName READ seriesName NOTIFY outcomeChanged)
    Q_PROPERTY(QStringList childNames READ childNames NOTIFY outcomeChanged)

public:
    explicit SeriesRowState(QObject *parent = nullptr);

    const QString &name() const { return m_name; }
    void setName(const QString &name);
    // The entry's `series_name`; the row's own name where the entry has no text there.
    QString seriesName() const { return m_seriesName.value_or(m_name); }
    // The texts of the entry's `moviename_ref.children`, in order; other items name no episode.
    const QStringList &childNames() const { return m_childNames; }
    Content content() const override;

signals:
    void nameChanged();

protected:
    Operation operation() const override;
    void outcomeArrived() override;

private:
    QString m_name;
    bool m_hasEntry = false;
    std::optional<QString> m_seriesName;
    QStringList m_childNames;
};

} // namespace tessarine
