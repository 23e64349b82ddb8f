#pragma once

#include "app/card/movierecord.h"
#include "app/query/entryquerystate.h"

namespace tessarine {

// A row or an episode whose entry is one movie: the entry is checked once per answer, into the record its card
// shows.
// The base is named in full: Qt 6.4's type registrar looks a base up by the name as written, and without the
// namespace the QML tools would not know what this type derives from.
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
