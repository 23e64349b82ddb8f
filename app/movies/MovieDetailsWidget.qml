import QtQuick
import Tessarine.Common
import Tessarine.Movies
import Tessarine.Pictures

// A movie card: the first picture and the title, either of which opens the details overlay; a long
// press on the picture opens it full screen. From the keyboard the card is one stop that Enter or Space
// opens, and the focus comes back to it when the overlay closes. The state lives as long as this card,
// so a list must not hand the card to another movie's place (ListView's reuseItems stays off).
Item {
    id: card

    // The movie to show, as its row's state checked it when the answer came; passed whole, never read here.
    property alias movieRecord: cardState.movieRecord
    readonly property alias cardState: cardState

    implicitWidth: cardState.validRecord ? content.implicitWidth : invalidText.implicitWidth
    implicitHeight: cardState.validRecord ? content.implicitHeight : invalidText.implicitHeight
    activeFocusOnTab: cardState.validRecord
    Keys.onReturnPressed: showMovieDetailsOverlay()
    Keys.onEnterPressed: showMovieDetailsOverlay()
    Keys.onSpacePressed: showMovieDetailsOverlay()
    Accessible.role: cardState.validRecord ? Accessible.Button : Accessible.StaticText
    Accessible.name: cardState.validRecord ? cardState.title : invalidText.text
    Accessible.onPressAction: showMovieDetailsOverlay()

    MovieDetailsWidgetState {
        id: cardState
    }

    function showMovieDetailsOverlay() {
        CardPopups.showDetails(card, cardState);
    }

    PlainLabel {
        id: invalidText

        objectName: "invalidText"
        visible: !cardState.validRecord
        text: "Invalid movie data"
    }

    Column {
        id: content

        objectName: "content"
        width: card.width
        visible: cardState.validRecord

        Item {
            width: 1
            height: 20
        }

        PictureElement {
            objectName: "cardPicture"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: cardState.pictureList.length > 0
            width: implicitWidth
            height: implicitHeight
            space: Qt.size(card.width, Infinity)
            source: cardState.pictureList.length > 0 ? cardState.pictureList[0] : ""
            description: "Poster of " + cardState.title

            TapHandler {
                onTapped: card.showMovieDetailsOverlay()
                onLongPressed: CardPopups.showFullScreen(card, parent.source, cardState.title)
            }
        }

        // Where a record names no picture: a neutral space that still opens the overlay.
        Rectangle {
            objectName: "picturePlaceholder"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: cardState.pictureList.length === 0
            width: Math.min(card.width, 320)
            height: width * 9 / 16
            radius: 14
            color: "#303030"

            TapHandler {
                onTapped: card.showMovieDetailsOverlay()
            }
        }

        Item {
            width: 1
            height: 5
        }

        PlainLabel {
            objectName: "title"
            anchors.horizontalCenter: parent.horizontalCenter
            // A title wider than the card ends in an ellipsis rather than running past the window's edges.
            width: Math.min(implicitWidth, card.width)
            elide: Text.ElideRight
            text: cardState.title
            color: "white"
            font.weight: Font.Black
            font.family: "ProtestRevolution"
            // The card itself is named by the title.
            Accessible.ignored: true

            TapHandler {
                onTapped: card.showMovieDetailsOverlay()
            }
        }
    }

    FocusOutline {
        objectName: "focusOutline"
        anchors.margins: 2
        shown: card.activeFocus
        cornerRadius: 11
    }
}
