import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Tessarine
import TessarineTest

// The popups a card opens, as a person meets them: modal (nothing beneath takes a click, a drag or a long press
// while one is open), dark like the window, and one per press. The card lies right beneath the overlay's
// carousel, its picture as tall as the window, so any input that leaks through reaches a handler of the card.
TestCase {
    id: testCase

    name: "CardPopups"
    when: windowShown
    visible: true
    width: 480
    height: 800

    Component {
        id: cardComponent

        Rectangle {
            property alias card: card

            width: parent.width
            height: parent.height
            color: "black"

            MovieDetailsWidget {
                id: card

                width: parent.width
            }
        }
    }

    function child(parent, name) {
        const found = findChild(parent, name);
        verify(found, name);
        return found;
    }

    // A card whose picture covers the window below its 20 px gap.
    function tallCard() {
        Pictures.setPictureSize("tall", testCase.width, 2 * testCase.height);
        const holder = createTemporaryObject(cardComponent, testCase);
        holder.card.movieRecord = Records.movie({
            "__typename": "Movie", "movie_name": "Under the Overlay", "size_mb": "700",
            "img_data": ["tall", "second"], "streamtape_code": "st", "doodstream_code": "dd", "telegram": "m"
        });
        tryCompare(child(holder.card, "cardPicture"), "status", NetworkPicture.Ready, 5000);
        return holder.card;
    }

    function openOverlay(card) {
        mouseClick(child(card, "cardPicture"), testCase.width / 2, 700 - 20);
        const overlay = child(card.Overlay.overlay, "detailsOverlay");
        tryCompare(overlay, "opened", true, 5000);
        return overlay;
    }

    // The release's delay both waits and moves the events' time stamps on, as a held finger would.
    function longPress(item, x, y) {
        mousePress(item, x, y);
        mouseRelease(item, x, y, Qt.LeftButton, Qt.NoModifier, Application.styleHints.mousePressAndHoldInterval + 150);
    }

    // One barrier dims the window for each modal popup open over it.
    function barriers() {
        return Array.from(testCase.Overlay.overlay.children).filter(item => item.objectName === "modalBarrier" && item.visible);
    }

    function cleanup() {
        for (const name of ["fullScreenView", "detailsOverlay"]) {
            let left;
            while ((left = findChild(testCase.Overlay.overlay, name)) && left.opened) {
                left.close();
                wait(0);
            }
        }
        tryVerify(() => barriers().length === 0, 2000);
    }

    // A press anywhere on the overlay, a control's or not, stays there.
    function test_theOverlayTakesEveryPress_data() {
        return [{ tag: "carousel" }, { tag: "page" }, { tag: "title" }, { tag: "button" }];
    }

    function test_theOverlayTakesEveryPress(data) {
        const card = tallCard();
        const overlay = openOverlay(card);
        const carousel = child(overlay.contentItem, "carousel");
        switch (data.tag) {
        case "carousel":
            mouseClick(carousel, carousel.width / 2, carousel.height / 2);
            mouseDrag(carousel, carousel.width / 2, carousel.height / 2, -carousel.width / 3, 0);
            break;
        case "page":
            mouseClick(overlay.contentItem, overlay.width / 2, overlay.height - 10);
            break;
        case "title":
            mouseClick(child(overlay.contentItem, "overlayTitle"));
            break;
        case "button":
            mouseClick(child(overlay.contentItem, "telegramButton"));
            break;
        }
        wait(Application.styleHints.mousePressAndHoldInterval);
        compare(barriers().length, 1, "the card beneath opened nothing");
    }

    function test_oneLongPressOpensOneFullScreenView() {
        const card = tallCard();
        const overlay = openOverlay(card);
        const carousel = child(overlay.contentItem, "carousel");
        longPress(carousel, carousel.width / 2, carousel.height / 2);
        tryVerify(() => findChild(testCase.Overlay.overlay, "fullScreenView"), 2000);
        wait(100);
        compare(barriers().length, 2, "the overlay and one full-screen view");

        // A tap and a long press on the full-screen picture reach nothing beneath it either.
        const view = findChild(testCase.Overlay.overlay, "fullScreenView");
        longPress(view.contentItem, view.contentItem.width / 2, view.contentItem.height / 2);
        wait(100);
        compare(barriers().length, 2);
        mouseClick(view.contentItem);
        tryVerify(() => barriers().length === 1, 2000);
        verify(overlay.opened);
    }

    // Around a full-screen picture the window is dimmed dark, as a dark application's barrier is.
    function test_theBarrierIsDark() {
        const card = tallCard();
        longPress(child(card, "cardPicture"), testCase.width / 2, testCase.height / 2);
        const view = findChild(testCase.Overlay.overlay, "fullScreenView");
        tryCompare(view, "opened", true, 2000);
        const picture = view.contentItem.mapToItem(testCase, 0, 0);
        verify(picture.x >= 20, "the picture leaves the window's sides to the barrier");
        // The card's dark cyan picture (0, 128, 128) lies beneath: a dark barrier leaves it darker still, where
        // Material's own light grey would turn it to (150, 201, 201).
        const barrier = grabImage(testCase).pixel(picture.x / 2, testCase.height / 2);
        verify(barrier.r < 0.05 && barrier.g > 0.15 && barrier.g < 0.3 && barrier.b < 0.3, barrier);
    }
}
