import QtQuick
import QtQuick.Controls.Material
import Tessarine

// A movie card: the first picture and the title, either of which opens the details overlay; a long
// press on the picture opens it full screen. The state lives as long as this card, so a list must not
// hand the card to another movie's place (ListView's reuseItems stays off).
Item {
    id: card

    property var movieRecord
    readonly property alias cardState: cardState

    implicitWidth: cardState.validRecord ? content.implicitWidth : invalidText.implicitWidth
    implicitHeight: cardState.validRecord ? content.implicitHeight : invalidText.implicitHeight

    MovieDetailsWidgetState {
        id: cardState

        movieRecord: card.movieRecord ?? ({})
    }

    function showMovieDetailsOverlay() {
        const overlay = overlayComponent.createObject(card, {
            pictureList: cardState.pictureList,
            title: cardState.title,
            sizeLine: cardState.sizeLine
        });
        overlay.open();
    }

    Component {
        id: overlayComponent

        MovieDetailsOverlay {
            objectName: "detailsOverlay"
            cardState: card.cardState
            onClosed: destroy()
        }
    }

    Component {
        id: fullScreenComponent

        FullScreenPicture {
            objectName: "fullScreenView"
            onClosed: destroy()
        }
    }

    Label {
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
            onLongPressed: fullScreenComponent.createObject(card, { source: source }).open()

            TapHandler {
                onTapped: card.showMovieDetailsOverlay()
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

        Label {
            objectName: "title"
            anchors.horizontalCenter: parent.horizontalCenter
            text: cardState.title
            color: "white"
            font.weight: Font.Black
            font.family: "ProtestRevolution"

            TapHandler {
                onTapped: card.showMovieDetailsOverlay()
            }
        }
    }
}
