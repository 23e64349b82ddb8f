import QtQuick
import Tessarine.Common
import Tessarine.Series

// A series card: the title (a tap, or Enter or Space on it) opens and closes the episodes; an open card
// shows them 3 at a time and ends in "Load More" (a spinner during its pause) while some remain. Like a movie
// card it is centred: each episode spans the card and centres its own card, and the title and "Load More"
// sit in the middle above and below them.
Column {
    id: card

    required property string seriesName
    required property list<string> childNames
    readonly property alias cardState: cardState
    // Whether the last Load More was pressed otherwise than by the pointer (whose click gives the button the focus).
    property bool _revealTakesFocus: false

    SeriesDetailsWidgetState {
        id: cardState

        childNames: card.childNames
    }

    // The title as one keyboard stop; a screen reader takes any text for static text, so the button it
    // announces is this item around the label.
    Item {
        id: title

        objectName: "seriesTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        width: label.width
        height: label.implicitHeight
        activeFocusOnTab: true
        Keys.onReturnPressed: cardState.toggleExpanded()
        Keys.onEnterPressed: cardState.toggleExpanded()
        Keys.onSpacePressed: cardState.toggleExpanded()
        Accessible.role: Accessible.Button
        Accessible.name: card.seriesName
        Accessible.onPressAction: cardState.toggleExpanded()
        AccessibleStates.expandable: true
        AccessibleStates.expanded: cardState._isExpanded

        PlainLabel {
            id: label

            width: Math.min(implicitWidth, card.width)
            elide: Text.ElideRight
            text: card.seriesName
            font.pixelSize: 18
            font.weight: Font.Bold
            Accessible.ignored: true
        }

        TapHandler {
            onTapped: cardState.toggleExpanded()
        }

        FocusOutline {
            objectName: "focusOutline"
            shown: title.activeFocus
        }
    }

    Column {
        objectName: "episodes"
        visible: cardState._isExpanded
        width: parent.width

        Repeater {
            model: cardState.episodes

            // Load More, pressed from the keyboard or by a screen reader on the focused button, or the spinner of its
            // pause, had the focus: it goes on to the first episode the pause revealed. A click leaves the focus
            // where it is, and the view where the user looks.
            onItemAdded: (index, item) => {
                if (moreControl.activeFocus && card._revealTakesFocus)
                    item.forceActiveFocus(Qt.TabFocusReason);
            }

            Episode {
                width: parent.width
            }
        }

        // A focus scope: the spinner takes over the focus Load More had, until the new episodes come.
        Loader {
            id: moreControl

            anchors.horizontalCenter: parent.horizontalCenter
            active: cardState._isExpanded && cardState.moreRemain
            // An inactive loader keeps the size of what it last held; the column leaves out only what is hidden.
            visible: active
            sourceComponent: cardState._isLoadingMore ? pauseSpinner : loadMoreButton
        }
    }

    // This file's ids inside a component: see the README, "Qt 6.4 work-arounds".
    // qmllint disable unqualified
    Component {
        id: pauseSpinner

        LoadingSpinner {
            objectName: "loadMoreSpinner"
            focus: true
            running: true
        }
    }

    Component {
        id: loadMoreButton

        RaisedButton {
            objectName: "loadMore"
            focus: true
            text: "Load More"
            onClicked: {
                card._revealTakesFocus = focusReason !== Qt.MouseFocusReason;
                cardState._loadMoreChildren();
            }
        }
    }
    // qmllint enable unqualified
}
