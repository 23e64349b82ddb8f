#pragma once

#include "app/query/growingliststate.h"

namespace tessarine {

// The Movies tab: every movie's name, growing by 4 rows within 5 pixels of the end.
// The base is named in full: Qt 6.4's type registrar looks a base up by the name as written, and without the
// namespace the QML tools would not know what this type derives from.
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
