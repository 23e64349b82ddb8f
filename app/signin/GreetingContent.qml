import QtQuick
import Tessarine.Common
import Tessarine.Pictures
import Tessarine.Signin

// The greeting's row: a round avatar of radius 18, a gap of 8 and the name at size 16, as wide as it is made.
Row {
    id: row

    property Greeting greeting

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
            source: row.greeting ? row.greeting.picture : ""
            Accessible.role: Accessible.Graphic
            Accessible.name: "Picture of " + (row.greeting ? row.greeting.name : "")
        }
    }

    PlainText {
        objectName: "greetingName"
        width: row.width - avatar.width - row.spacing
        anchors.verticalCenter: avatar.verticalCenter
        text: row.greeting ? row.greeting.name : ""
        font.pixelSize: 16
        color: "#de000000"
        elide: Text.ElideRight
        // Plain text is kept from a screen reader unless it is named.
        Accessible.name: text
    }
}
