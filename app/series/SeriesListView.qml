import QtQuick
import Tessarine
import Tessarine.Service

// The Series tab: every series' name, as rows that each show one series' card.
GradientDecoration {
    objectName: "seriesListView"

    readonly property alias listState: namesState

    SeriesListViewState {
        id: namesState

        query: namesQuery
    }

    QueryBoundView {
        id: namesQuery

        objectName: "namesQuery"
    }

    GrowingList {
        objectName: "growingList"
        anchors.fill: parent
        listState: namesState
        row: SeriesRow {}
    }
}
