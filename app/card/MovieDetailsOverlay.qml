import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tessarine

// The details overlay: a page over the whole window, black at 0.8, closed only by Escape. It keeps the
// picture list, title and size it was opened with; the Report button follows the card's state, so a
// report that succeeds while the overlay is open turns it into the grey, disabled "Reported" at once. It
// lasts until dismissed, also when its card goes: its actions then act for the record it last had.
// Tab goes round the carousel and the buttons, and the arrows turn the carousel wherever the focus is.
Popup {
    id: overlay

    objectName: "detailsOverlay"
    // The state of the card it was opened from; null once that card has gone.
    required property MovieDetailsWidgetState cardState
    // Where the focus goes back when the overlay closes (the card, if it had the focus); null once it has gone.
    property Item returnFocusTo
    property var pictureList: []
    property string title
    property string sizeLine
    // Full-screen pictures opened from here and still open; the carousel rests while there is one.
    property int fullScreenViews: 0

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    dim: true
    Accessible.name: title
    // A modal popup hears Escape only with the focus, which a popup closing beneath could otherwise take.
    focus: true
    onOpened: contentItem.forceActiveFocus()
    // Made for one showing.
    onClosed: {
        if (returnFocusTo)
            returnFocusTo.forceActiveFocus(Qt.PopupFocusReason);
        destroy();
    }
    closePolicy: Popup.CloseOnEscape
    padding: 0

    MovieDetailsWidgetState {
        id: standIn

        card: overlay.cardState
    }

    background: Rectangle {
        objectName: "overlayPage"
        color: Qt.rgba(0, 0, 0, 204 / 255)
    }

    // qmllint disable unqualified
    // This component is made only in this file's context, so its use of its ids is sound; Qt 6.4 has no way to declare a
    // component bound to its file, and qmllint takes every such use for unqualified.
    Component {
        id: fullScreenComponent

        FullScreenPicture {
            objectName: "fullScreenView"
            title: overlay.title
            onOpened: ++overlay.fullScreenViews
            onClosed: {
                --overlay.fullScreenViews;
                destroy();
            }
        }
    }
    // qmllint enable unqualified

    // The column keeps its sizes and gaps; where it is taller than the window (a wide, low window gives a tall
    // carousel) it scrolls, by wheel or drag, and the keyboard's focus brings what it reaches into view.
    // qmllint disable deferred-property-id
    // Named content is made with the popup rather than deferred, which is what qmllint warns of and what the overlay
    // wants: it has no other content to defer to.
    contentItem: Flickable {
        id: scroller

        objectName: "overlayScroller"
        Accessible.role: Accessible.Grouping
        Accessible.name: overlay.title
        Keys.onLeftPressed: carousel.turnPageByHand(-1)
        Keys.onRightPressed: carousel.turnPageByHand(1)
        contentWidth: width
        contentHeight: column.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        KeepFocusInView {
            flickable: scroller
        }

        Column {
            id: column

            objectName: "overlayColumn"
            width: scroller.width

            Item {
                width: 1
                height: 180
            }

            PictureCarousel {
                id: carousel

                objectName: "carousel"
                width: column.width
                height: implicitHeight
                pictureList: overlay.pictureList
                topmost: overlay.fullScreenViews === 0
                onFullScreenRequested: source => fullScreenComponent.createObject(overlay.contentItem, { source: source }).open()
            }

            Item {
                width: 1
                height: 20
            }

            PlainLabel {
                objectName: "overlayTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                // A long title wraps, centred, within the window: the overlay is where it is read in full.
                width: Math.min(implicitWidth, column.width)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                text: overlay.title
                color: "white"
                font.pixelSize: 18
                font.weight: Font.Bold
                font.family: "Merriweather"
            }

            Item {
                width: 1
                height: 10
            }

            PlainLabel {
                objectName: "sizeLine"
                anchors.horizontalCenter: parent.horizontalCenter
                text: overlay.sizeLine
                color: "white"
                font.pixelSize: 16
                font.family: "Merriweather"
            }

            Item {
                width: 1
                height: 60
            }

            ActionRow {
                objectName: "actionRow"
                width: column.width
                cardState: standIn
            }

            Item {
                width: 1
                height: 60
            }

            PlainLabel {
                objectName: "qualityNote"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Quality gets reduced during public encoding, \n Upgrade to PRO for best quality"
                color: "white"
                font.pixelSize: 12
                font.family: "Merriweather"
            }
        }
    }
}
