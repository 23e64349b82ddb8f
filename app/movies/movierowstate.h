#pragma once

#include "app/movies/movierecord.h"
#include "app/query/queryboundstate.h"

#include <optional>

namespace tessarine {

// One movie asked for by its name: a row of the Movies tab (the `movie` query) or, as `episode`, an episode of an
// open series card (the `movieseries` query). It reads the answer's entry once per outcome, into the record its card
// shows, and says what the row shows: a spinner while loading, else the error, else the card or, without an entry
// (none, null, or not a field map), the text that stands in for it.
// The base is named in full: see the README, "Qt 6.4 work-arounds".
class MovieRowState : public tessarine::QueryBoundState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool episode READ isEpisode WRITE setEpisode NOTIFY episodeChanged)
    Q_PROPERTY(tessarine::MovieRecord record READ record NOTIFY outcomeChanged)

public:
    explicit MovieRowState(QObject *parent = nullptr);

    const QString &name() const { return m_name; }
    void setName(const QString &name);
    bool isEpisode() const { return m_episode; }
    void setEpisode(bool episode);
    // Empty while there is no entry.
    MovieRecord record() const { return m_record.value_or(MovieRecord()); }
    // A loading outcome carries neither data nor an error, so testing it first changes nothing for a row of the
    // Movies tab, whose view shows "Fetching the Movie" for both; an episode shows a spinner for it.
    Content content() const override;

signals:
    void nameChanged();
    void episodeChanged();

protected:
    Operation operation() const override;
    void outcomeArrived() override;

private:
    QLatin1String rootField() const;

    QString m_name;
    bool m_episode = false;
    std::optional<MovieRecord> m_record;
};

} // namespace tessarine
