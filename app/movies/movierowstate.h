#pragma once

#include "app/common/entryquerystate.h"

namespace tessarine {

// One row of the Movies tab: the `movie` query for the row's name.
class MovieRowState : public EntryQueryState {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit MovieRowState(QObject *parent = nullptr)
        : EntryQueryState(
            { .document = "movie", .variable = "movieName", .rootField = "movie", .loadingFirst = false }, parent)
    {
    }
};

} // namespace tessarine
