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
        // This file's ids inside a component: see the README, "Qt 6.4 work-arounds".
        // qmllint disable unqualified
        card: Component {
            SeriesDetailsWidget {
                seriesName: seriesState.seriesName
                childNames: seriesState.childNames
            }
        }
        // qmllint enable unqualified
    }
}
