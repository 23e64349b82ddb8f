import QtQuick
import Tessarine
import Tessarine.Service

// One movie of the Movies tab: its error, "Fetching the Movie" until its entry is there, then its card.
Item {
    id: row

    required property string name

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: content.implicitHeight

    MovieRowState {
        id: movieState

        query: movieQuery
        name: row.name
    }

    QueryBoundView {
        id: movieQuery
    }

    EntryRowContent {
        id: content

        width: parent.width
        rowState: movieState
        card: Component {
            MovieDetailsWidget {
                objectName: "movieCard"
                movieRecord: movieState.entry
            }
        }
    }
}
