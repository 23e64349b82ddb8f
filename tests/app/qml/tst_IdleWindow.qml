import QtQuick
import QtTest
import Tessarine
import TessarineTest

// A window in which nothing changes draws no frames: what moves while it waits (a card's spinner while its picture
// travels, the double bounce of a row fetching its movie) moves only where it can be seen, and again once it is back.
TestCase {
    id: testCase

    name: "IdleWindow"
    when: windowShown
    visible: true
    width: 480
    height: 800

    SignalSpy {
        id: frames

        target: testCase.Window.window
        signalName: "frameSwapped"
    }

    // This file's ids inside a component: see the README, "Qt 6.4 work-arounds".
    // qmllint disable unqualified
    Component {
        id: waitingCard

        MovieDetailsWidget {
            width: testCase.width
        }
    }

    Component {
        id: fetchingRow

        FetchingTheMovie {}
    }

    // A list's area, which shows only its first 100 pixels.
    Component {
        id: clippingBox

        Item {
            width: testCase.width
            height: 100
            clip: true
        }
    }
    // qmllint enable unqualified

    property int stalledPictures: 0

    // A card whose picture is held until the test releases it.
    function makeWaitingCard(parent) {
        const id = "held" + (++stalledPictures);
        Pictures.stall(id);
        const card = createTemporaryObject(waitingCard, parent);
        card.movieRecord = Records.movie({ "movie_name": "Held", "size_mb": "700", "img_data": [id] });
        tryVerify(() => Pictures.requestsFor(id) === 1, 5000, "the picture is on its way");
        return card;
    }

    function framesIn(milliseconds) {
        frames.clear();
        wait(milliseconds);
        return frames.count;
    }

    // A fifth of a second without a frame comes within three seconds.
    function comesToRest() {
        for (let stretch = 0; stretch < 15; ++stretch) {
            if (framesIn(200) === 0)
                return true;
        }
        return false;
    }

    function test_whatWaitsMovesOnlyWhereSeen_data() {
        return [
            { tag: "a card below the window", make: makeWaitingCard, y: 900 },
            { tag: "a card above the window", make: makeWaitingCard, y: -1000 },
            { tag: "a card clipped away", make: makeWaitingCard, y: 150, clipped: true },
            { tag: "a fetching row below the window", make: parent => createTemporaryObject(fetchingRow, parent), y: 900 },
            { tag: "a fetching row clipped away", make: parent => createTemporaryObject(fetchingRow, parent), y: 150,
              clipped: true },
        ];
    }

    function test_whatWaitsMovesOnlyWhereSeen(data) {
        const parent = data.clipped ? createTemporaryObject(clippingBox, testCase) : testCase;
        const waiting = data.make(parent);
        verify(waiting);
        verify(framesIn(200) > 0, "it moves in view");
        waiting.y = data.y;
        verify(comesToRest(), "the window rests while it is out of sight");
        waiting.y = 0;
        verify(framesIn(200) > 0, "it moves again once back in view");
    }

    // The spinner hides with the loading indicator when the picture comes, and must not fade out unseen meanwhile.
    function test_aPictureThatComesLeavesTheWindowAtRest() {
        const card = makeWaitingCard(testCase);
        const picture = findChild(card, "cardPicture");
        Pictures.releaseStalled();
        tryCompare(picture, "status", NetworkPicture.Ready, 5000);
        verify(framesIn(400) < 8, "the frames that show the picture, and then none");
    }
}
