import QtQuick
import Tessarine.Common
import Tessarine.Pictures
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

    // Made when the first greeting shows, and kept: the main screen's first frame has none to show.
    Loader {
        id: content

        x: 16
        width: bar.width - 32
        anchors.verticalCenter: parent.verticalCenter
        active: bar.visible || item !== null

        // This file's ids inside a component: see the README, "Qt 6.4 work-arounds".
        // qmllint disable unqualified
        sourceComponent: Row {
            id: row

            spacing: 8

            Item {
                id: avatar

                readonly property real radius: 18

                objectName: "avatar"
                width: 2 * radius
                height: 2 * radius

                // From the network like every picture, but kept nowhere: the profile's picture stays off the disk.
                NetworkPicture {
                    objectName: "avatarImage"
                    anchors.fill: parent
                    radius: avatar.radius
                    fillMode: NetworkPicture.PreserveAspectCrop
                    diskCache: false
                    source: bar.greeting ? bar.greeting.picture : ""
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "Picture of " + (bar.greeting ? bar.greeting.name : "")
                }
            }

            PlainText {
                objectName: "greetingName"
                width: row.width - avatar.width - row.spacing
                anchors.verticalCenter: avatar.verticalCenter
                text: bar.greeting ? bar.greeting.name : ""
                font.pixelSize: 16
                color: "#de000000"
                elide: Text.ElideRight
                // Plain text is kept from a screen reader unless it is named.
                Accessible.name: text
            }
        }
        // qmllint enable unqualified
    }
}
