import QtQuick
import QtQuick.Shapes
import Tessarine

// The returning user's greeting, a fixed snack bar across the bottom of the main screen: a round avatar of radius 18, a gap of 8 and
// the name at size 16, in one row as wide as the bar. Shown for as long as the greeting says.
Rectangle {
    id: bar

    readonly property Greeting greeting: AppServices.greeting

    // Material's snack bar on a dark theme: light text-on-surface tint over the dark surface, dark text.
    color: "#cfcfcf"
    visible: greeting !== null && greeting.shown
    implicitHeight: content.height + 2 * 14

    Row {
        id: content

        x: 16
        width: bar.width - 32
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Item {
            id: avatar

            readonly property real radius: 18

            objectName: "avatar"
            width: 2 * radius
            height: 2 * radius

            Image {
                objectName: "avatarImage"
                anchors.fill: parent
                source: bar.greeting ? bar.greeting.picture : ""
                fillMode: Image.PreserveAspectCrop
            }

            // Paints the bar's colour around the circle, so the picture shows round on every render backend.
            Shape {
                anchors.fill: parent

                ShapePath {
                    strokeColor: "transparent"
                    fillColor: bar.color
                    fillRule: ShapePath.OddEvenFill

                    startX: 0
                    startY: 0

                    PathLine { x: avatar.width; y: 0 }
                    PathLine { x: avatar.width; y: avatar.height }
                    PathLine { x: 0; y: avatar.height }
                    PathLine { x: 0; y: 0 }
                    PathAngleArc {
                        centerX: avatar.radius
                        centerY: avatar.radius
                        radiusX: avatar.radius
                        radiusY: avatar.radius
                        startAngle: 0
                        sweepAngle: 360
                    }
                }
            }
        }

        Text {
            objectName: "greetingName"
            width: content.width - avatar.width - content.spacing
            anchors.verticalCenter: avatar.verticalCenter
            text: bar.greeting ? bar.greeting.name : ""
            font.pixelSize: 16
            color: "#de000000"
            elide: Text.ElideRight
        }
    }
}
