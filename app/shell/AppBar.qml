import QtQuick
import QtQuick.Controls.Material
import Tessarine.Common

// A dark-theme app bar: the Material dark surface with white text, whatever the frame's primary
// colour, as Material's dark theme draws its app bars. Actions go after the title.
//
// Laid out by anchors: the bar is in the catalogue's first frame, and a row layout would bring the layouts' module
// into that frame's types for this one row.
ToolBar {
    id: appBar

    property string title
    default property alias actions: actionRow.data

    Material.foreground: "white"

    background: Rectangle {
        implicitHeight: 56
        color: appBar.Material.dialogColor
    }

    Item {
        anchors.fill: parent

        PlainLabel {
            objectName: "appBarTitle"
            anchors.left: parent.left
            anchors.right: actionRow.left
            anchors.rightMargin: actionRow.spacing
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 16
            text: appBar.title
            // As start-up prepares it before the views load (appBarTitleFont in fonts.h).
            font.pixelSize: 20
            font.weight: Font.Medium
            elide: Label.ElideRight
        }

        Row {
            id: actionRow

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
        }
    }
}
