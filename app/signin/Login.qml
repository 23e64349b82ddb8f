import QtQuick
import QtQuick.Controls.Material
import Tessarine.Common
import Tessarine.Signin

// The Pro tab: four sign-in buttons over the shared gradient, between a 200 px and a 500 px gap, in a list
// that scrolls when the window is shorter than it. Every button starts the same sign-in.
GradientDecoration {
    id: login

    objectName: "loginView"

    readonly property alias flickable: flickable
    readonly property alias list: list

    LoginState {
        id: loginState
    }

    Flickable {
        id: flickable

        anchors.fill: parent
        contentHeight: list.height + 2 * list.inset
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        KeepFocusInView {
            flickable: login.flickable
        }

        Column {
            id: list

            readonly property int inset: 8

            objectName: "list"
            x: inset
            y: inset
            width: flickable.width - 2 * inset

            Item {
                width: 1
                height: 200
            }

            Repeater {
                model: ["Login with Google", "Login with Telegram", "Login with Github", "Login with AWS"]

                // This file's ids inside a component: see the README, "Qt 6.4 work-arounds".
                // qmllint disable unqualified
                RaisedButton {
                    required property string modelData

                    objectName: modelData
                    width: list.width
                    text: modelData
                    color: "black"
                    labelColor: "white"
                    font.family: "Merriweather"
                    font.pixelSize: 14
                    font.weight: 200
                    leftPadding: 20
                    rightPadding: 20
                    topPadding: 12
                    bottomPadding: 12
                    topInset: 0
                    bottomInset: 0
                    onClicked: loginState.logi()
                }
                // qmllint enable unqualified
            }

            Item {
                width: 1
                height: 500
            }
        }
    }
}
