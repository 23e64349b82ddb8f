import QtQuick
import Tessarine.Common
import Tessarine.Query
import Tessarine.System

// The System tab. The swipe detector spans the whole tab, so a swipe counts over the spinner and the
// error text too; the picture it chose shows once data is there.
HorizontalDragDetector {
    id: systemInfo

    objectName: "systemView"

    readonly property alias systemState: systemState
    // Whether data came before the tab's first frame (a cached answer, when the user comes back to the tab): that
    // frame shows a picture then, so the one on show is decoded at once, at the tab's size of that moment.
    property bool _dataBeforeFirstFrame: false
    readonly property size _pictureSize: systemState.pictureSize
    // Hidden until data comes, the pictures otherwise wait for the tab's first frame.
    readonly property bool _picturesWanted: (firstFrame.shown || _dataBeforeFirstFrame) && _pictureSize.width > 0
                                            && _pictureSize.height > 0
    // The pictures are made when first wanted, and kept: the tab shows none of them before its data comes.
    property bool _picturesMade: false

    // While the screen lays itself out the tab passes through dozens of sizes in one turn of the event loop; only the
    // last one is handed on, and the state decides when the pictures follow it.
    property size _tabSize

    Binding on _tabSize {
        value: Qt.size(systemInfo.width, systemInfo.height)
        delayed: true
    }

    on_TabSizeChanged: systemState.tabResized(_tabSize, _picturesWanted)
    on_PicturesWantedChanged: {
        if (_picturesWanted)
            _picturesMade = true;
    }

    // Once data and the tab's size are both known before its first frame, whichever comes last.
    function _showPictureInTheFirstFrame() {
        if (firstFrame.shown || _dataBeforeFirstFrame || systemState.content !== QueryBoundState.DataContent
                || width <= 0 || height <= 0)
            return;
        // In this order: the picture on show is synchronous before its source is set.
        _dataBeforeFirstFrame = true;
        systemState.tabResized(Qt.size(width, height), false);
    }

    Component.onCompleted: _showPictureInTheFirstFrame()
    onWidthChanged: _showPictureInTheFirstFrame()
    onHeightChanged: _showPictureInTheFirstFrame()

    Connections {
        target: systemState

        function onOutcomeChanged() {
            systemInfo._showPictureInTheFirstFrame();
        }
    }

    onDragEnded: velocity => systemState.swipeEnded(velocity)

    SystemInfoState {
        id: systemState
    }

    SceneShown {
        id: firstFrame
    }

    PlainText {
        objectName: "errorText"
        anchors.fill: parent
        visible: systemState.content === QueryBoundState.ErrorContent
        text: systemState.errorText
        color: "white"
        wrapMode: Text.Wrap
        Accessible.name: text
    }

    LoadingSpinner {
        objectName: "spinner"
        anchors.centerIn: parent
        visible: systemState.content === QueryBoundState.LoadingContent
    }

    // From the keyboard the pictures are one stop whose arrows do what a swipe does: Right brings the next
    // picture, as a swipe to the left, and Left the one before.
    Item {
        id: content

        objectName: "content"
        anchors.fill: parent
        visible: systemState.content === QueryBoundState.DataContent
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
            model: systemInfo._picturesMade ? systemState.assetList : []

            // This file's ids inside a component: see the README, "Qt 6.4 work-arounds".
            // qmllint disable unqualified
            BackgroundPicture {
                required property string modelData
                required property int index

                objectName: "background" + index
                anchors.fill: parent
                visible: index === systemState._assetIndex
                source: systemInfo._picturesWanted ? AppServices.asset(modelData) : ""
                decodeSize: systemInfo._pictureSize
                // Only that first frame waits for its picture: later sizes decode off the UI thread.
                asynchronous: !(systemInfo._dataBeforeFirstFrame && !firstFrame.shown
                                && index === systemState._assetIndex)
                opacity: 0.3
                // The stop above names the picture on show.
                Accessible.ignored: true
            }
            // qmllint enable unqualified
        }

        // The texts are made when data shows: opening their fonts would hold back the catalogue's first frame,
        // in which the tab shows only its spinner.
        Loader {
            anchors.fill: parent
            active: content.visible

            // This file's ids inside a component: see the README, "Qt 6.4 work-arounds".
            // qmllint disable unqualified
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
            // qmllint enable unqualified
        }

        FocusOutline {
            objectName: "focusOutline"
            anchors.margins: 2
            shown: content.activeFocus
        }
    }
}
