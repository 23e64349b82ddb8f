#pragma once

#include "app/common/growingliststate.h"

namespace tessarine {

// The Movies tab: every movie's name, growing by 4 rows within 5 pixels of the end.
class MovieListViewState : public GrowingListState {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit MovieListViewState(QObject *parent = nullptr)
        : GrowingListState({ .band = 5.0, .document = "allmovienames", .namesField = "allMovieNames" }, parent)
    {
    }
};

} // namespace tessarine
