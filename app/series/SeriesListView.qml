import QtQuick
import Tessarine.Common
import Tessarine.Query
import Tessarine.Series

// The Series tab: every series' name, as rows that each show one series' card.
GradientDecoration {
    objectName: "seriesListView"

    readonly property alias listState: namesState

    SeriesListViewState {
        id: namesState
    }

    GrowingList {
        objectName: "growingList"
        anchors.fill: parent
        listState: namesState
        row: SeriesRow {}
    }
}
