import QtQuick
import QtQuick.Controls.Material
import Tessarine
import Tessarine.Service

// The System tab. The swipe detector spans the whole tab, so a swipe counts over the spinner and the
// error text too; the picture it chose shows once data is there.
HorizontalDragDetector {
    id: systemInfo

    readonly property alias systemState: systemState

    onDragEnded: velocity => systemState.swipeEnded(velocity)

    SystemInfoState {
        id: systemState

        outcome: query.outcome
    }

    QueryBoundView {
        id: query

        document: systemState.document
        variables: ({})
    }

    Text {
        objectName: "errorText"
        anchors.fill: parent
        visible: systemState.content === SystemInfoState.ErrorContent
        text: systemState.errorText
        color: "white"
        wrapMode: Text.Wrap
    }

    BusyIndicator {
        objectName: "spinner"
        anchors.centerIn: parent
        visible: systemState.content === SystemInfoState.LoadingContent
        running: visible
    }

    Item {
        objectName: "content"
        anchors.fill: parent
        visible: systemState.content === SystemInfoState.DataContent
        clip: true

        // Black at 30 % in destination-atop keeps the picture's colours at 30 % opacity: over the black
        // canvas that is the picture at 30 % brightness.
        Image {
            objectName: "background"
            anchors.fill: parent
            source: AppServices.asset(systemState.asset)
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            horizontalAlignment: Image.AlignHCenter
            verticalAlignment: Image.AlignVCenter
            opacity: 0.3
        }

        Text {
            objectName: "title"
            anchors.centerIn: parent
            text: "TESSARINE \n"
            color: "white"
            font.pixelSize: 64
            font.family: "ProtestRevolution"
        }

        Text {
            objectName: "info"
            anchors.centerIn: parent
            topPadding: 220
            text: systemState.infoText
            color: "white"
            font.pixelSize: 12
            font.family: "ProtestRiot"
        }
    }
}
