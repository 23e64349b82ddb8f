import QtQuick
import QtQuick.Controls.impl
import Tessarine.Common
import Tessarine.Pictures

// One picture from the network: at its natural size scaled down to `space`, its corners rounded by
// `radius`, the loading indicator in its place while it travels and the error icon if it cannot come.
// Taps and long presses are left to whoever holds the element.
FocusScope {
    id: element

    property url source
    // The largest size the picture may take; it is never drawn larger than its natural size.
    property size space: Qt.size(width, height)
    property real radius: 14
    // What a screen reader says of the picture.
    property string description
    readonly property alias status: picture.status

    readonly property size fittedSize: picture.status === NetworkPicture.Ready ? picture.fittedSize(space)
                                                                                 : Qt.size(48, 48)

    implicitWidth: fittedSize.width
    implicitHeight: fittedSize.height

    NetworkPicture {
        id: picture

        objectName: "picture"
        anchors.fill: parent
        // The focus the element is given is the picture's, which a screen reader names.
        focus: true
        radius: element.radius
        space: element.space
        source: element.source
        Accessible.role: Accessible.Graphic
        Accessible.name: element.description
    }

    PictureLoadingIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: picture.status === NetworkPicture.Loading
        fraction: picture.fraction
    }

    IconImage {
        objectName: "errorIcon"
        anchors.centerIn: parent
        visible: picture.status === NetworkPicture.Error
        source: AppServices.asset("assets/icons/error.png")
        sourceSize.width: 24
        sourceSize.height: 24
        color: "white"
        Accessible.role: Accessible.Graphic
        Accessible.name: "Picture not available"
    }
}
