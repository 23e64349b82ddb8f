import QtQuick

// A row still waiting for its entry: "Fetching the Movie" with the double-bounce animation below it, both
// centred horizontally.
Column {
    PlainLabel {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Fetching the Movie"
    }

    DoubleBounce {
        objectName: "doubleBounce"
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
