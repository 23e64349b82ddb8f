#pragma once

#include "app/query/movieentrystate.h"

namespace tessarine {

// One episode of an open series card: the `movieseries` query for the episode's name. Unlike the rows, it
// shows a spinner whenever the outcome is marked as loading, whatever else the outcome carries.
// The base is named in full: Qt 6.4's type registrar looks a base up by the name as written, and without the
// namespace the QML tools would not know what this type derives from.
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
