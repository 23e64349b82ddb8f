import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tessarine.Common
import Tessarine.Pictures

// One picture alone over a dimmed window: natural size scaled down to the window, no rounding. A tap on
// the picture, a tap on the dimmed barrier and Escape each close it.
ModalPopup {
    id: view

    property url source
    // The movie's title, for a screen reader.
    property string title

    anchors.centerIn: parent
    // On the picture, which a screen reader names, rather than on the unnamed dialog around it.
    onOpened: contentItem.forceActiveFocus()
    Accessible.name: "Poster of " + title
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0
    background: null

    contentItem: PictureElement {
        objectName: "fullScreenPicture"
        source: view.source
        description: "Poster of " + view.title
        radius: 0
        space: Qt.size(view.parent ? view.parent.width : 0, view.parent ? view.parent.height : 0)

        TapHandler {
            onTapped: view.close()
        }
    }
}
