import QtQuick
import QtQuick.Controls

// A popup that holds the whole window until it is dismissed: nothing beneath takes input, a dark barrier dims
// what lies under it, and Escape closes it. Material's dark theme dims with a light grey, which would wash a
// dark application out; its barrier is black at 54 %, fading in and out as Material's does.
Popup {
    parent: Overlay.overlay
    modal: true
    dim: true
    // A modal popup hears Escape only with the focus, which a popup closing beneath could otherwise take.
    focus: true

    Overlay.modal: Rectangle {
        objectName: "modalBarrier"
        color: "#8a000000"

        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }
    }
}
