import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tessarine

// The search placeholder: a bar whose view offers five fixed rows; choosing one only fills the bar.
Item {
    id: searchBarApp

    objectName: "searchView"

    readonly property alias text: field.text
    readonly property alias viewOpen: view.visible
    readonly property alias suggestionList: suggestionList

    SearchBarAppState {
        id: searchState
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
        }

        // A tap anywhere on the bar (the icon, the padding) opens the view, as a tap in the field does.
        TapHandler {
            objectName: "barTap"
            onTapped: {
                field.forceActiveFocus();
                view.open();
            }
        }

        contentItem: RowLayout {
            spacing: 16

            Image {
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                source: AppServices.asset("assets/icons/search.svg")
                sourceSize: Qt.size(24, 24)
            }

            TextField {
                id: field

                objectName: "searchField"
                Layout.fillWidth: true
                background: null
                onPressed: view.open()
                onTextEdited: view.open()
                Keys.onEscapePressed: view.close()
            }
        }
    }

    Popup {
        id: view

        // Attached to the bar and without focus of its own, so typing goes on in the field.
        objectName: "searchView"
        parent: bar
        y: bar.height
        width: bar.width
        padding: 0
        closePolicy: Popup.CloseOnPressOutsideParent

        contentItem: ListView {
            id: suggestionList

            implicitHeight: contentHeight
            model: searchState.suggestions

            delegate: ItemDelegate {
                required property string modelData

                width: ListView.view.width
                text: modelData
                onClicked: {
                    field.text = modelData;
                    view.close();
                }
            }
        }
    }
}
