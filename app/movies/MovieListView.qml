import QtQuick
import Tessarine
import Tessarine.Service

// The Movies tab: every movie's name, as rows that each show one movie's card.
GradientDecoration {
    objectName: "movieListView"

    readonly property alias listState: namesState

    MovieListViewState {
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
        row: MovieRow {}
    }
}
