import QtQuick
import Tessarine.Query
import Tessarine.Series

// One series of the Series tab: its error, "Fetching the Movie" until its entry is there, then its card.
Item {
    id: row

    required property string name

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: content.implicitHeight

    SeriesRowState {
        id: seriesState

        name: row.name
    }

    EntryRowContent {
        id: content

        width: parent.width
        rowState: seriesState
        // qmllint disable unqualified
        // The card loads only in this file's context, so its use of this file's ids is sound; Qt 6.4 has no way to
        // declare a component bound to its file, and qmllint takes every such use for unqualified.
        card: Component {
            SeriesDetailsWidget {
                seriesName: seriesState.seriesName
                childNames: seriesState.childNames
            }
        }
        // qmllint enable unqualified
    }
}
