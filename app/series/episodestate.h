#pragma once

#include "app/query/movieentrystate.h"

namespace tessarine {

// One episode of an open series card: the `movieseries` query for the episode's name. Unlike the rows, it
// shows a spinner whenever the outcome is marked as loading, whatever else the outcome carries.
// The base is named in full: see the README, "Qt 6.4 work-arounds".
class EpisodeState : public tessarine::MovieEntryState {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit EpisodeState(QObject *parent = nullptr)
        : MovieEntryState({ .document = WireDocument::MovieSeries,
                              .variable = "movieName",
                              .rootField = "movieseries",
                              .loadingFirst = true },
            parent)
    {
    }
};

} // namespace tessarine
