import QtQuick
import Tessarine

// The details overlay's carousel: pages 0.8 of its width, 9/16 of its width high, endless both ways,
// snapping to whole pages, dragged by mouse or touch, auto-playing every 4 s, the centre page the largest.
// A long press on a page asks for that picture full screen; a tap does nothing.
PathView {
    id: view

    property alias pictureList: carouselState.pictureList
    // False while another screen lies above the overlay: the ticks then do nothing.
    property alias topmost: carouselState.topmost
    readonly property alias carouselState: carouselState
    readonly property real pageWidth: width * 0.8

    signal fullScreenRequested(url source)

    implicitHeight: width * 9 / 16
    clip: true
    model: carouselState.pageCount
    snapMode: PathView.SnapOneItem
    highlightRangeMode: PathView.StrictlyEnforceRange
    preferredHighlightBegin: 0.5
    preferredHighlightEnd: 0.5
    dragMargin: height

    path: Path {
        startX: view.width / 2 - view.pageCount * view.pageWidth / 2
        startY: view.height / 2

        PathLine {
            x: view.width / 2 + view.pageCount * view.pageWidth / 2
            y: view.height / 2
        }
    }

    readonly property int pageCount: carouselState.pageCount

    PictureCarouselState {
        id: carouselState

        onAdvance: {
            pageTurn.from = Math.round(view.offset);
            pageTurn.to = pageTurn.from - 1;
            pageTurn.restart();
        }
    }

    // The fast-out-slow-in curve.
    NumberAnimation {
        id: pageTurn

        target: view
        property: "offset"
        duration: 800
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]
    }

    PointHandler {
        onActiveChanged: {
            if (active) {
                pageTurn.stop();
                carouselState.pointerPressed();
            } else {
                carouselState.pointerReleased();
            }
        }
    }

    delegate: PictureElement {
        required property int index
        // How many pages this one lies from the scroll position.
        readonly property real distance: (x + width / 2 - view.width / 2) / view.pageWidth

        objectName: "page" + index
        width: view.pageWidth
        height: view.height
        source: carouselState.pictureAt(index)
        scale: carouselState.pageScale(distance)
        onLongPressed: view.fullScreenRequested(source)
    }
}
