import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T

// What the catalogue and the outdated application share: a dark, US-English frame titled
// "Tessarine" whose theme changes animate over 200 ms. The pane is the template, not the style's: the frame sets
// its own padding and background, and the style's file would only load a background (and its elevation effect)
// for the frame to replace.
T.Pane {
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
