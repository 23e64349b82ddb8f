import QtQuick
import QtQuick.Controls.Material
import Tessarine

// A series card: the title opens and closes the episodes; an open card shows them 3 at a time and ends in
// "Load More" (a spinner during its pause) while some remain.
Column {
    id: card

    required property string seriesName
    required property list<string> childNames
    readonly property alias cardState: cardState

    SeriesDetailsWidgetState {
        id: cardState

        childNames: card.childNames
    }

    Label {
        objectName: "seriesTitle"
        text: card.seriesName
        font.pixelSize: 18
        font.weight: Font.Bold

        TapHandler {
            onTapped: cardState.toggleExpanded()
        }
    }

    Column {
        objectName: "episodes"
        visible: cardState._isExpanded
        width: parent.width

        Repeater {
            model: cardState.episodes

            Episode {
                width: card.width
            }
        }

        Loader {
            active: cardState._isExpanded && cardState.moreRemain
            sourceComponent: cardState._isLoadingMore ? pauseSpinner : loadMoreButton
        }
    }

    Component {
        id: pauseSpinner

        BusyIndicator {
            objectName: "loadMoreSpinner"
            running: true
        }
    }

    Component {
        id: loadMoreButton

        RaisedButton {
            objectName: "loadMore"
            text: "Load More"
            onClicked: cardState._loadMoreChildren()
        }
    }
}
