import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tessarine.Common

// A dark-theme app bar: the Material dark surface with white text, whatever the frame's primary
// colour, as Material's dark theme draws its app bars. Actions go after the title.
ToolBar {
    id: appBar

    property string title
    default property alias actions: actionRow.data

    Material.foreground: "white"

    background: Rectangle {
        implicitHeight: 56
        color: appBar.Material.dialogColor
    }

    RowLayout {
        anchors.fill: parent

        PlainLabel {
            objectName: "appBarTitle"
            Layout.fillWidth: true
            leftPadding: 16
            text: appBar.title
            // As start-up prepares it before the views load (appBarTitleFont in fonts.h).
            font.pixelSize: 20
            font.weight: Font.Medium
            elide: Label.ElideRight
        }

        RowLayout {
            id: actionRow
        }
    }
}
