import QtQuick
import Tessarine.Movies
import Tessarine.Query

// One movie of the Movies tab: its error, "Fetching the Movie" until its entry is there, then its card.
Item {
    id: row

    required property string name
    // The list has come near the row: only then does it ask for its movie.
    required property bool prepared

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: content.implicitHeight

    MovieRowState {
        id: movieState

        name: row.name
        active: row.prepared
    }

    EntryRowContent {
        id: content

        width: parent.width
        rowState: movieState
        // This file's ids inside a component: see the README, "Qt 6.4 work-arounds".
        // qmllint disable unqualified
        card: Component {
            MovieDetailsWidget {
                objectName: "movieCard"
                movieRecord: movieState.record
            }
        }
        // qmllint enable unqualified
    }
}
