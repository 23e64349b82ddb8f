import QtQuick

// The keyboard focus on something Material draws no focus for: a white line just outside the parent's
// edge, following its corners. It adds to the look only while `shown`, which is true only for focus that
// came from the keyboard.
Rectangle {
    property bool shown
    property real cornerRadius

    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius + 3
    color: "transparent"
    border.width: 2
    border.color: "white"
    visible: shown
}
