#pragma once

#include "app/query/growingliststate.h"

namespace tessarine {

// The Series tab: every series' name, growing by 4 rows within 50 pixels of the end.
// The base is named in full: see the README, "Qt 6.4 work-arounds".
class SeriesListViewState : public tessarine::GrowingListState {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SeriesListViewState(QObject *parent = nullptr)
        : GrowingListState(
            { .band = 50.0, .document = WireDocument::AllSeriesNames, .namesField = "allSeriesNames" }, parent)
    {
    }
};

} // namespace tessarine
