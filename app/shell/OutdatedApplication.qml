import QtQuick
import QtQuick.Controls.Material
import Tessarine.Common

AppFrame {
    id: application

    signal updateRequested

    canvasColor: "#303030"
    Material.primary: Material.Blue
    Material.accent: Material.Blue

    Page {
        id: page

        anchors.fill: parent
        // Names the page for a screen reader, which is told of it when the focus falls to it.
        title: "App Outdated"
        background: null

        header: AppBar {
            title: page.title
        }

        Column {
            anchors.centerIn: parent

            Image {
                objectName: "outdatedPicture"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 160
                height: 160
                source: AppServices.asset("assets/asset3.png")
                sourceSize.width: width * 2
                sourceSize.height: height * 2
                fillMode: Image.PreserveAspectFit
                Accessible.role: Accessible.Graphic
                Accessible.name: "App outdated"
            }

            Item {
                width: 1
                height: 20
            }

            PlainLabel {
                objectName: "outdatedLabel"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Your app version is outdated.\nPlease update to the latest version."
                horizontalAlignment: Text.AlignHCenter
                color: "white"
                font.family: "Merriweather"
                font.weight: 200
            }

            RaisedButton {
                objectName: "updateNow"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Update Now"
                color: Material.accentColor
                onClicked: application.updateRequested()
            }
        }
    }
}
