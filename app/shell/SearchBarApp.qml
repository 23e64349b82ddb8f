import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.impl
import QtQuick.Layouts
import Tessarine.Common
import Tessarine.Shell

// The search placeholder: a bar whose view offers five fixed rows; choosing one only fills the bar. From
// the keyboard, Tab goes on from the field into the open view's rows and out of the last one, Down and Up move
// through the rows, Enter or Space chooses a row, and Escape closes the view, handing the focus back to the field.
Item {
    id: searchBarApp

    objectName: "searchView"

    readonly property alias text: field.text
    readonly property alias viewOpen: view.visible
    readonly property alias suggestionList: suggestionList

    SearchBarAppState {
        id: searchState
    }

    // Opening search puts the focus in the field, so that typing goes there at once.
    Component.onCompleted: field.forceActiveFocus()

    // Moves the focus to row `index` of the open view, in the rows' order: before the first row lies the
    // field, and past the last one whatever follows the field, the view closing behind the focus.
    function focusRow(index) {
        if (index < 0) {
            field.forceActiveFocus(Qt.BacktabFocusReason);
        } else if (index < suggestionList.count) {
            suggestionList.itemAtIndex(index).forceActiveFocus(Qt.TabFocusReason);
        } else {
            field.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason);
            view.close();
        }
    }

    // Tab or Down from the field goes into the open view's first row; with no rows shown it is left to others.
    function enterRows(event) {
        event.accepted = view.visible && suggestionList.count > 0;
        if (event.accepted)
            focusRow(0);
    }

    Control {
        id: bar

        anchors {
            top: parent.top
            left: parent.left
            right: parent.right
            margins: 8
        }
        height: 56
        leftPadding: 16
        rightPadding: 16
        topPadding: 0
        bottomPadding: 0

        background: Rectangle {
            radius: height / 2
            color: Material.dialogColor

            // A text field tells no visual focus of its own: focus from a tap leaves no outline.
            FocusOutline {
                objectName: "searchFocus"
                shown: field.activeFocus
                       && (field.focusReason === Qt.TabFocusReason || field.focusReason === Qt.BacktabFocusReason
                           || field.focusReason === Qt.ShortcutFocusReason)
                cornerRadius: parent.radius
            }
        }

        // A tap anywhere on the bar (the icon, the padding) opens the view, as a tap in the field does.
        TapHandler {
            objectName: "barTap"
            onTapped: {
                field.forceActiveFocus();
                view.open();
            }
        }

        // Reached by id, so made at once rather than deferred as Controls would; the view needs it from the start.
        // qmllint disable deferred-property-id
        contentItem: RowLayout {
            spacing: 16

            // The drawing is black: white on the bar's dark surface, as the app bar's icons are.
            IconImage {
                objectName: "searchIcon"
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                source: AppServices.asset("assets/icons/search.png")
                sourceSize.width: 24
                sourceSize.height: 24
                color: "white"
                Accessible.role: Accessible.Graphic
                Accessible.name: "Search"
            }

            TextField {
                id: field

                objectName: "searchField"
                Layout.fillWidth: true
                background: null
                Accessible.name: "Search"
                onPressed: view.open()
                onTextEdited: view.open()
                // Escape closes an open view here; with the view closed it is left to whoever holds the bar.
                Keys.onEscapePressed: event => {
                    event.accepted = view.visible;
                    view.close();
                }
                Keys.onTabPressed: event => searchBarApp.enterRows(event)
                Keys.onDownPressed: event => searchBarApp.enterRows(event)
            }
        }
        // qmllint enable deferred-property-id
    }

    Popup {
        id: view

        // Whether the focus goes back to the field once the view has closed.
        property bool returnFocus

        // Attached to the bar and without focus of its own, so typing goes on in the field.
        objectName: "searchView"
        parent: bar
        y: bar.height
        width: bar.width
        padding: 0
        closePolicy: Popup.CloseOnPressOutsideParent | Popup.CloseOnEscape
        Accessible.name: "Search suggestions"
        // A view closed while one of its rows had the focus gives it back to the field.
        onAboutToHide: returnFocus = activeFocus
        onClosed: {
            if (returnFocus)
                field.forceActiveFocus(Qt.TabFocusReason);
        }

        // Reached by id, so made at once rather than deferred as Controls would; the view needs it from the start.
        // qmllint disable deferred-property-id
        contentItem: ListView {
            id: suggestionList

            implicitHeight: contentHeight
            model: searchState.suggestions

            // This file's ids inside a component: see the README, "Qt 6.4 work-arounds".
            // qmllint disable unqualified
            delegate: ItemDelegate {
                id: suggestion

                required property string modelData
                required property int index

                width: ListView.view.width
                text: modelData
                // Named by its text also for a screen reader that starts after the row was made.
                Accessible.name: text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                // A screen reader's Press chooses the row as a click does; Qt 6.4's row offers none by itself.
                Accessible.onPressAction: clicked()
                Keys.onTabPressed: searchBarApp.focusRow(index + 1)
                Keys.onBacktabPressed: searchBarApp.focusRow(index - 1)
                // The arrows move as in any search view: Up from the first row back to the field, Down no further
                // than the last.
                Keys.onUpPressed: searchBarApp.focusRow(index - 1)
                Keys.onDownPressed: searchBarApp.focusRow(Math.min(index + 1, ListView.view.count - 1))
                onClicked: {
                    field.text = modelData;
                    view.close();
                }

                SoftwareRendererFeedback {
                    control: suggestion
                }
            }
            // qmllint enable unqualified
        }
        // qmllint enable deferred-property-id
    }
}
