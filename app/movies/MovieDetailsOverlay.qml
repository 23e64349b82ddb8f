import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tessarine.Common
import Tessarine.Movies

// The details overlay: a page over the whole window, black at 0.8, closed only by Escape. It keeps the
// picture list, title and size it was opened with; the Report button follows the card's state, so a
// report that succeeds while the overlay is open turns it into the grey, disabled "Reported" at once. It
// lasts until dismissed, also when its card goes: its actions then act for the record it last had.
// Tab goes round the carousel and the buttons, and the arrows turn the carousel wherever the focus is.
ModalPopup {
    id: overlay

    objectName: "detailsOverlay"
    // The state of the card it was opened from; null once that card has gone.
    required property MovieDetailsWidgetState cardState
    // Where the focus goes back when the overlay closes (the card, if it had the focus); null once it has gone.
    property Item returnFocusTo
    property var pictureList: []
    property string title
    property string sizeLine

    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    Accessible.name: title
    onOpened: contentItem.forceActiveFocus()
    onClosed: {
        if (returnFocusTo)
            returnFocusTo.forceActiveFocus(Qt.PopupFocusReason);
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
        // Shown for as long as the column scrolls, not only while it moves (Material hides it where the column fits):
        // in a wide, low window the picture may fill the view, and nothing else would tell that the title and the
        // buttons lie below. The flickable switches it off when a movement ends; it comes straight back on.
        ScrollIndicator.vertical: ScrollIndicator {
            objectName: "overlayScrollIndicator"
            active: true
            onActiveChanged: active = true
        }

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
                topmost: !CardPopups.openFullScreen
                onFullScreenRequested: source => CardPopups.showFullScreen(carousel, source, overlay.title)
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
