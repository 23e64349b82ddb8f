import QtQuick
import Tessarine.Signin

// The returning user's greeting, a fixed snack bar across the bottom of the main screen: a round avatar of radius 18, a gap of 8 and
// the name at size 16, in one row as wide as the bar. Shown for as long as the greeting says.
Rectangle {
    id: bar

    readonly property Greeting greeting: SignInService.greeting

    // Material's snack bar on a dark theme: light text-on-surface tint over the dark surface, dark text.
    color: "#cfcfcf"
    visible: greeting !== null && greeting.shown
    implicitHeight: content.height + 2 * 14

    // Made when the first greeting shows, and kept. The main screen's first frame has none to show, so the row's
    // file, and the pictures' module with it, is no part of that frame's types.
    Loader {
        id: content

        x: 16
        width: bar.width - 32
        anchors.verticalCenter: parent.verticalCenter
        active: bar.visible || item !== null
        source: "GreetingContent.qml"

        Binding {
            target: content.item
            property: "greeting"
            value: bar.greeting
            when: content.item !== null
        }
    }
}
