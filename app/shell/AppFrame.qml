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
    // Qt 6.4 describes no type for a QLocale property to qmllint.
    locale: Qt.locale("en_US") // qmllint disable type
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
