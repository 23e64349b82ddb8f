import QtQuick
import QtQuick.Controls.Material
import Tessarine.Common
import Tessarine.Movies

// The overlay's three raised buttons, spread evenly: the same free space before, between and after them.
Item {
    id: actionRow

    required property MovieDetailsWidgetState cardState
    readonly property real gap: Math.max(0, (width - getMovie.width - telegram.width - report.width) / 4)

    implicitHeight: buttons.implicitHeight

    // Centred on the row's middle line, as the labels' fonts differ in height.
    component ActionButton: RaisedButton {
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: 20
        rightPadding: 20
        topPadding: 12
        bottomPadding: 12
        leftInset: 0
        rightInset: 0
        topInset: 0
        bottomInset: 0
        font.pixelSize: 14
        font.weight: Font.Normal
    }

    Row {
        id: buttons

        x: actionRow.gap
        spacing: actionRow.gap

        ActionButton {
            id: getMovie

            objectName: "getMovieButton"
            text: "Get Movie"
            color: "#FF009688"
            labelColor: "white"
            font.family: "Merriweather"
            onClicked: actionRow.cardState.getMoviePressed()
        }

        ActionButton {
            id: telegram

            objectName: "telegramButton"
            text: "Telegram"
            color: "#FF2C9CF8"
            labelColor: "black"
            font.family: "Pacifico"
            onClicked: actionRow.cardState.telegramPressed()
        }

        ActionButton {
            id: report

            objectName: "reportButton"
            text: actionRow.cardState._reported ? "Reported" : "Report"
            // A report that succeeds while the button has the focus leaves it there, so that a screen reader hears
            // "Reported"; a press then does nothing, as on any reported card. Disabled once the focus moves on.
            enabled: !actionRow.cardState._reported || activeFocus
            color: actionRow.cardState._reported ? Material.color(Material.Grey, Material.Shade500)
                                                 : Material.color(Material.Red, Material.Shade500)
            labelColor: "white"
            font.family: "Merriweather"
            onClicked: actionRow.cardState._reporter()
        }
    }
}
