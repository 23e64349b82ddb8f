import QtQuick
import Tessarine.Common
import Tessarine.Movies
import Tessarine.Query

// The Movies tab: every movie's name, as rows that each show one movie's card.
GradientDecoration {
    objectName: "movieListView"

    readonly property alias listState: namesState

    MovieListViewState {
        id: namesState
    }

    GrowingList {
        objectName: "growingList"
        anchors.fill: parent
        listState: namesState
        // A row's card is often several times the height it had while fetching, its picture fitted to the width; a
        // few of them growing at once must not push the next prepared rows out of the list, to be built and to ask
        // again. Twice the window's longer side holds them.
        keptBeyondPrepared: 2 * Math.max(width, height)
        row: MovieRow {}
    }
}
