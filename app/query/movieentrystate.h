#pragma once

#include "app/card/movierecord.h"
#include "app/query/entryquerystate.h"

namespace tessarine {

// A row or an episode whose entry is one movie: the entry is checked once per answer, into the record its card
// shows.
// The base is named in full: see the README, "Qt 6.4 work-arounds".
class MovieEntryState : public tessarine::EntryQueryState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("movie rows and episodes make their own")
    Q_PROPERTY(tessarine::MovieRecord record READ record NOTIFY outcomeChanged)

public:
    const MovieRecord &record() const { return m_record; }

protected:
    using EntryQueryState::EntryQueryState;
    void outcomeArrived() override;

private:
    MovieRecord m_record;
};

} // namespace tessarine
