#pragma once

#include "app/query/growingliststate.h"

namespace tessarine {

// The Series tab: every series' name, growing by 4 rows within 50 pixels of the end.
// The base is named in full: Qt 6.4's type registrar looks a base up by the name as written, and without the
// namespace the QML tools would not know what this type derives from.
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
