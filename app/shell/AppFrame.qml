import QtQuick
import QtQuick.Controls.Material

// What the catalogue and the outdated application share: a dark, US-English frame titled
// "Tessarine" whose theme changes animate over 200 ms.
Pane {
    id: frame

    readonly property string title: "Tessarine"
    readonly property int themeAnimationDuration: 200
    property color canvasColor

    padding: 0
    locale: Qt.locale("en_US")
    Material.theme: Material.Dark

    background: Rectangle {
        color: frame.canvasColor

        Behavior on color {
            ColorAnimation {
                duration: frame.themeAnimationDuration
            }
        }
    }
}
