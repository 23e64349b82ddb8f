#pragma once

#include "app/query/movieentrystate.h"

namespace tessarine {

// One row of the Movies tab: the `movie` query for the row's name.
// The base is named in full: see the README, "Qt 6.4 work-arounds".
class MovieRowState : public tessarine::MovieEntryState {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit MovieRowState(QObject *parent = nullptr)
        : MovieEntryState(
            { .document = WireDocument::Movie, .variable = "movieName", .rootField = "movie", .loadingFirst = false },
            parent)
    {
    }
};

} // namespace tessarine
