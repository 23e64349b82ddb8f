import QtQuick
import Tessarine.Common
import Tessarine.Movies
import Tessarine.Pictures

// The details overlay's carousel: pages 0.8 of its width, 9/16 of its width high, endless both ways,
// snapping to whole pages, dragged by mouse or touch, auto-playing every 4 s, the centre page the largest.
// A long press on a page asks for that picture full screen; a tap does nothing. From the keyboard the
// carousel is one stop: Enter or Space asks for the centre page full screen, and the arrows of whatever
// holds it turn the pages (turnPage).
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

    activeFocusOnTab: pageCount > 0
    Keys.onReturnPressed: showCentrePage()
    Keys.onEnterPressed: showCentrePage()
    Keys.onSpacePressed: showCentrePage()
    Accessible.role: Accessible.List
    Accessible.name: pageCount > 0 ? pageName(currentIndex) : "No pictures"

    // "Picture i of n", counting the pictures rather than the pages that repeat them.
    function pageName(page) {
        const count = pictureList.length;
        return "Picture " + (page % count + 1) + " of " + count;
    }

    // The page drawn at `position`, scaled as it is shown; null between two pages.
    function pageAt(position) {
        const page = view.itemAt(position.x, position.y);
        return page && page.contains(page.mapFromItem(view, position)) ? page : null;
    }

    function showCentrePage() {
        view.fullScreenRequested(carouselState.pictureAt(view.currentIndex));
    }

    // Moves `step` pages on from the page nearest the scroll position: 1 brings the right-hand neighbour to
    // the centre, as auto-play does, and -1 the left-hand one.
    function turnPage(step) {
        pageTurn.from = Math.round(view.offset);
        pageTurn.to = pageTurn.from - step;
        pageTurn.restart();
    }

    // A page turned by hand from the keyboard: the next automatic turn waits a whole interval.
    function turnPageByHand(step) {
        turnPage(step);
        carouselState.turnedByHand();
    }

    PictureCarouselState {
        id: carouselState

        onAdvance: view.turnPage(1)
    }

    FocusOutline {
        objectName: "focusOutline"
        z: 1
        anchors.margins: 3
        shown: view.activeFocus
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

    // One long-press handler for all the pages, on the view itself: the view filters its pages' presses, and
    // a handler of a page's own would let a press the view took go on to whatever lies beneath the overlay.
    TapHandler {
        onLongPressed: {
            const page = view.pageAt(point.position);
            if (page)
                view.fullScreenRequested(page.source);
        }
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
        readonly property PictureCarousel carousel: PathView.view as PictureCarousel
        // How many pages this one lies from the scroll position.
        readonly property real distance: (x + width / 2 - carousel.width / 2) / carousel.pageWidth

        objectName: "page" + index
        width: carousel.pageWidth
        height: carousel.height
        source: carousel.carouselState.pictureAt(index)
        description: carousel.pageName(index)
        scale: carousel.carouselState.pageScale(distance)
    }
}
