import QtQuick
import Tessarine.Common

// Two white discs at 60 % opacity, centred on each other in a 50 × 50 box, scaled by |t| and 1 − |t| while
// t runs from −1 to 1 and back, eased in and out, 2 s each way. It moves only while it is on screen: a row kept beyond
// a list's edges would otherwise have the window draw a frame after every frame.
Item {
    id: bounce

    // Set by the animation below from its start, at -1.
    property real t

    implicitWidth: 50
    implicitHeight: 50
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Loading"
    AccessibleStates.busy: bounce.visible

    SequentialAnimation on t {
        running: bounce.OnScreen.shown
        loops: Animation.Infinite

        NumberAnimation {
            from: -1
            to: 1
            duration: 2000
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
        NumberAnimation {
            from: 1
            to: -1
            duration: 2000
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
    }

    Repeater {
        model: 2

        // This file's ids inside a component: see the README, "Qt 6.4 work-arounds".
        // qmllint disable unqualified
        Rectangle {
            required property int index

            anchors.fill: parent
            radius: width / 2
            color: "white"
            opacity: 0.6
            scale: index === 0 ? Math.abs(bounce.t) : 1 - Math.abs(bounce.t)
        }
        // qmllint enable unqualified
    }
}
