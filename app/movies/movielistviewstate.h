#pragma once

#include "app/query/growingliststate.h"

namespace tessarine {

// The Movies tab: every movie's name, growing by 4 rows within 5 pixels of the end.
// The base is named in full: see the README, "Qt 6.4 work-arounds".
class MovieListViewState : public tessarine::GrowingListState {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit MovieListViewState(QObject *parent = nullptr)
        : GrowingListState(
            { .band = 5.0, .document = WireDocument::AllMovieNames, .namesField = "allMovieNames" }, parent)
    {
    }
};

} // namespace tessarine
