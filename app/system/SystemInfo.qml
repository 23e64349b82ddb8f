import QtQuick
import QtQuick.Controls.Material
import Tessarine
import Tessarine.Service

// The System tab. The swipe detector spans the whole tab, so a swipe counts over the spinner and the
// error text too; the picture it chose shows once data is there.
HorizontalDragDetector {
    id: systemInfo

    objectName: "systemView"

    readonly property alias systemState: systemState
    // The size the pictures are decoded at. It follows the tab once its layout has settled: while the screen lays
    // itself out the tab passes through dozens of sizes, and each change would decode every picture again (the first
    // time at full size).
    property size _pictureSize
    // Hidden until data comes, the pictures also wait for the tab's first frame.
    readonly property bool _picturesWanted: firstFrame.shown && _pictureSize.width > 0 && _pictureSize.height > 0

    Binding on _pictureSize {
        value: Qt.size(systemInfo.width, systemInfo.height)
        delayed: true
    }

    onDragEnded: velocity => systemState.swipeEnded(velocity)

    SystemInfoState {
        id: systemState

        query: query
    }

    SceneShown {
        id: firstFrame
    }

    QueryBoundView {
        id: query

        objectName: "query"
    }

    PlainText {
        objectName: "errorText"
        anchors.fill: parent
        visible: systemState.content === SystemInfoState.ErrorContent
        text: systemState.errorText
        color: "white"
        wrapMode: Text.Wrap
        Accessible.name: text
    }

    LoadingSpinner {
        objectName: "spinner"
        anchors.centerIn: parent
        visible: systemState.content === SystemInfoState.LoadingContent
        running: visible
    }

    // From the keyboard the pictures are one stop whose arrows do what a swipe does: Right brings the next
    // picture, as a swipe to the left, and Left the one before.
    Item {
        id: content

        objectName: "content"
        anchors.fill: parent
        visible: systemState.content === SystemInfoState.DataContent
        clip: true
        activeFocusOnTab: true
        Keys.onLeftPressed: systemState.swipeEnded(1)
        Keys.onRightPressed: systemState.swipeEnded(-1)
        Accessible.role: Accessible.Graphic
        Accessible.name: "Background picture " + (systemState._assetIndex + 1) + " of " + systemState.assetList.length

        // Black at 30 % in destination-atop keeps the picture's colours at 30 % opacity: over the black
        // canvas that is the picture at 30 % brightness. All four pictures stay decoded (at the tab's size),
        // so a swipe never shows the tab without one while the next decodes.
        Repeater {
            model: systemState.assetList

            Image {
                required property string modelData
                required property int index

                objectName: "background" + index
                anchors.fill: parent
                visible: index === systemState._assetIndex
                source: systemInfo._picturesWanted ? AppServices.asset(modelData) : ""
                sourceSize: systemInfo._pictureSize
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                horizontalAlignment: Image.AlignHCenter
                verticalAlignment: Image.AlignVCenter
                opacity: 0.3
                // The stop above names the picture on show.
                Accessible.ignored: true
            }
        }

        // The texts are made when data shows: opening their fonts would hold back the catalogue's first frame,
        // in which the tab shows only its spinner.
        Loader {
            anchors.fill: parent
            active: content.visible

            sourceComponent: Item {
                PlainText {
                    objectName: "title"
                    anchors.centerIn: parent
                    text: "TESSARINE \n"
                    color: "white"
                    font.pixelSize: 64
                    font.family: "ProtestRevolution"
                    Accessible.name: "Tessarine"
                }

                PlainText {
                    objectName: "info"
                    anchors.centerIn: parent
                    topPadding: 220
                    text: systemState.infoText
                    color: "white"
                    font.pixelSize: 12
                    font.family: "ProtestRiot"
                    Accessible.name: text
                }
            }
        }

        FocusOutline {
            objectName: "focusOutline"
            anchors.margins: 2
            shown: content.activeFocus
        }
    }
}
