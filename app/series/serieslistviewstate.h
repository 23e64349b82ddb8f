#pragma once

#include "app/common/growingliststate.h"

namespace tessarine {

// The Series tab: every series' name, growing by 4 rows within 50 pixels of the end.
class SeriesListViewState : public GrowingListState {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SeriesListViewState(QObject *parent = nullptr)
        : GrowingListState({ .band = 50.0, .document = "allseriesnames", .namesField = "allSeriesNames" }, parent)
    {
    }
};

} // namespace tessarine
