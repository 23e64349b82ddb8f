import QtQuick
import QtTest
import Tessarine
import Tessarine.Service
import TessarineTest

TestCase {
    id: testCase

    name: "SystemInfo"
    when: windowShown
    visible: true
    width: 400
    height: 640

    readonly property string currentAnswer: '{"data":{"__typename":"Query","totalsize":1234,"version":"v3.0.0"}}'

    SignalSpy {
        id: frames

        target: testCase.Window.window
        signalName: "frameSwapped"
    }

    // The tab as the catalogue shows it: on the black canvas, under the holder of the shared client.
    Component {
        id: tabComponent

        Rectangle {
            property alias client: holder.client
            readonly property Item view: holder.children[0]

            width: parent.width
            height: parent.height
            color: "black"

            CatalogueClientHolder {
                id: holder

                anchors.fill: parent

                SystemInfo {
                    anchors.fill: parent
                }
            }
        }
    }

    Component {
        id: plainPicture

        Rectangle {
            property alias source: picture.source

            width: parent.width
            height: parent.height
            color: "black"

            Image {
                id: picture

                anchors.fill: parent
                fillMode: Image.PreserveAspectCrop
            }
        }
    }

    function makeTab(client) {
        const tab = createTemporaryObject(tabComponent, testCase, { client: client || Catalogue.newClient(testCase) });
        verify(tab);
        return tab;
    }

    function showing(tab, name) {
        const item = findChild(tab.view, name);
        verify(item, name);
        return item.visible;
    }

    // The background picture on show; the others wait decoded but hidden.
    function shownBackground(tab) {
        const shown = Array.of(0, 1, 2, 3).map(i => findChild(tab.view, "background" + i)).filter(image => image.visible);
        compare(shown.length, 1, "exactly one background shows");
        return shown[0];
    }

    function shownData(answer) {
        Catalogue.answer(200, answer || currentAnswer);
        const tab = makeTab();
        tryVerify(() => showing(tab, "content"), 5000);
        return tab;
    }

    function swipe(tab, dx, stepDelay) {
        const y = tab.height / 2;
        const x = tab.width / 2 - dx / 2;
        mousePress(tab.view, x, y);
        for (let step = 1; step <= 4; ++step)
            mouseMove(tab.view, x + dx * step / 4, y, stepDelay);
        mouseRelease(tab.view, x + dx, y, Qt.LeftButton, Qt.NoModifier, stepDelay);
    }

    function test_info_data() {
        return [
            { tag: "no size", answer: '{"data":{"totalsize":null,"version":"v3.0.0"}}',
              info: "\nServer Size not available" },
            { tag: "size and version", answer: currentAnswer,
              info: "\nTotal Server Storage: 1234 MB \n Version: v3.0.0" },
            { tag: "no version", answer: '{"data":{"totalsize":"88.5","version":null}}',
              info: "\nTotal Server Storage: 88.5 MB \n Version: null" },
        ];
    }

    function test_info(data) {
        const tab = shownData(data.answer);
        compare(findChild(tab.view, "info").text, data.info);
        compare(findChild(tab.view, "title").text, "TESSARINE \n");
        verify(!showing(tab, "spinner"));
        verify(!showing(tab, "errorText"));
    }

    function test_spinnerUntilTheAnswerComes() {
        Catalogue.answer(200, currentAnswer);
        const tab = makeTab();
        verify(showing(tab, "spinner"));
        verify(!showing(tab, "content"));
        tryVerify(() => showing(tab, "content"), 5000);
    }

    // The spinner hides as the answer comes and must not fade out unseen meanwhile.
    function test_theAnswerLeavesTheWindowAtRest() {
        Catalogue.respondWith(() => ({ stall: true }));
        const tab = makeTab();
        for (let i = 0; i < 4; ++i)
            tryVerify(() => findChild(tab.view, "background" + i)?.status === Image.Ready, 5000);
        Catalogue.releaseHeld(200, currentAnswer);
        tryVerify(() => showing(tab, "content"), 5000);
        frames.clear();
        wait(400);
        verify(frames.count < 8, "the frames that show the answer, and then none: " + frames.count);
    }

    function test_swipes_data() {
        return [
            { tag: "right from the first", dx: 160, swipes: 1, asset: "assets/car3.jpg" },
            { tag: "left from the first", dx: -160, swipes: 1, asset: "assets/asset4.png" },
            { tag: "four to the left come back", dx: -160, swipes: 4, asset: "assets/asset1.jpg" },
            { tag: "four to the right come back", dx: 160, swipes: 4, asset: "assets/asset1.jpg" },
            { tag: "two to the right", dx: 160, swipes: 2, asset: "assets/car2.jpg" },
        ];
    }

    function test_swipes(data) {
        const tab = shownData();
        for (let i = 0; i < data.swipes; ++i)
            swipe(tab, data.dx, 10);
        compare(tab.view.systemState.asset, data.asset);
        verify(shownBackground(tab).source.toString().endsWith(data.asset), shownBackground(tab).source);
    }

    function test_aSwipeNeverShowsTheTabWithoutAPicture() {
        const tab = shownData();
        for (let i = 0; i < 4; ++i)
            tryCompare(findChild(tab.view, "background" + i), "status", Image.Ready, 5000);
        for (const dx of [160, 160, -160]) {
            swipe(tab, dx, 10);
            compare(shownBackground(tab).status, Image.Ready, "the next picture is there at once");
        }
    }

    function test_aSlowDragChangesNothing() {
        const tab = shownData();
        swipe(tab, 160, 400);
        compare(tab.view.systemState._assetIndex, 0);
    }

    function test_swipesWorkBeforeDataArrives() {
        Catalogue.answer(200, currentAnswer);
        const tab = makeTab();
        verify(showing(tab, "spinner"));
        swipe(tab, -160, 10);
        compare(tab.view.systemState.asset, "assets/asset4.png");
        tryVerify(() => showing(tab, "content"), 5000);
        verify(shownBackground(tab).source.toString().endsWith("assets/asset4.png"));
    }

    function test_swipesNeverAskTheServiceAgain() {
        const before = Catalogue.madeCount;
        const tab = shownData();
        compare(Catalogue.madeCount, before + 1);
        swipe(tab, 160, 10);
        swipe(tab, -160, 10);
        swipe(tab, -160, 10);
        compare(tab.view.systemState._assetIndex, 1);
        Clock.flush();
        compare(Catalogue.madeCount, before + 1);
    }

    function test_comingBackShowsTheCachedAnswerAndAsksAgain() {
        const client = Catalogue.newClient(testCase);
        Catalogue.answer(200, currentAnswer);
        const first = makeTab(client);
        tryVerify(() => showing(first, "content"), 5000);
        swipe(first, 160, 10);
        for (let i = 0; i < 4; ++i)
            tryCompare(findChild(first.view, "background" + i), "status", Image.Ready, 5000);
        first.destroy();
        const before = Catalogue.requestCount;
        const again = makeTab(client);
        verify(showing(again, "content"), "the cached answer shows at once");
        compare(shownBackground(again).status, Image.Ready, "and its picture with it, for the first frame");
        compare(again.view.systemState._assetIndex, 0);
        tryCompare(Catalogue, "requestCount", before + 1);
    }

    function test_anErrorWinsOverData() {
        const client = Catalogue.newClient(testCase);
        Catalogue.answer(200, currentAnswer);
        const first = makeTab(client);
        tryVerify(() => showing(first, "content"), 5000);
        first.destroy();
        Catalogue.answer(500, '{"errors":[{"message":"storage offline"}]}');
        const again = makeTab(client);
        verify(showing(again, "content"));
        tryVerify(() => showing(again, "errorText"), 5000);
        verify(!showing(again, "content"));
        verify(again.view.systemState.outcome.hasData, "the error outcome keeps the cached data");
        verify(findChild(again.view, "errorText").text.indexOf("storage offline") >= 0);
    }

    function test_thePictureShowsAtThirtyPercentOverBlack() {
        const tab = shownData();
        const background = shownBackground(tab);
        tryCompare(background, "status", Image.Ready);
        const reference = createTemporaryObject(plainPicture, testCase, { source: background.source });
        tryCompare(reference.children[0], "status", Image.Ready);
        waitForRendering(reference);
        const plain = grabImage(reference);
        reference.visible = false;
        waitForRendering(tab);
        const blended = grabImage(tab);
        for (const [x, y] of [[20, 20], [testCase.width - 30, 40], [40, testCase.height - 30], [testCase.width - 30, testCase.height - 40]]) {
            const source = plain.pixel(x, y);
            const shown = blended.pixel(x, y);
            for (const channel of ["r", "g", "b"]) {
                const expected = source[channel] * 0.3;
                verify(Math.abs(shown[channel] - expected) <= 0.02,
                       `(${x},${y}) ${channel}: ${shown[channel]} is not 30 % of ${source[channel]}`);
            }
        }
    }

    function backgrounds(tab) {
        return Array.of(0, 1, 2, 3).map(i => findChild(tab.view, "background" + i));
    }

    // While the window is being resized the pictures keep the decode they have, scaled, and decode again only once
    // the size has settled; the last decode stays on show until the new one is ready.
    function test_picturesDecodeAgainOnlyOnceAResizeHasSettled_data() {
        return [
            { tag: "answer from the service" },
            // The cached answer comes before the tab's first frame, whose picture is decoded at once, on the UI thread.
            { tag: "cached answer", cached: true },
        ];
    }

    function test_picturesDecodeAgainOnlyOnceAResizeHasSettled(data) {
        let tab = shownData();
        if (data.cached) {
            const client = tab.client;
            tab.destroy();
            tab = makeTab(client);
            verify(showing(tab, "content"), "the cached answer shows at once");
            compare(shownBackground(tab).asynchronous, false);
        }
        tryCompare(shownBackground(tab), "asynchronous", true, 5000, "after the first frame no decode holds the UI");
        for (const background of backgrounds(tab))
            tryCompare(background, "status", Image.Ready, 5000);
        compare(shownBackground(tab).sourceSize, Qt.size(testCase.width, testCase.height));
        Clock.advance(250); // a wait for the size the tab opened at, if any, ends: it changes nothing
        const pending = Clock.pendingCount();
        for (const width of [360, 330, 300, 280]) {
            tab.width = width;
            wait(0);
            Clock.advance(200);
            for (const background of backgrounds(tab)) {
                compare(background.sourceSize, Qt.size(testCase.width, testCase.height), "no decode while resizing");
                compare(background.status, Image.Ready);
            }
            compare(Clock.pendingCount(), pending + 1, "one settling wait, restarted at each step");
        }
        Clock.advance(50);
        compare(Clock.pendingCount(), pending);
        compare(tab.view._pictureSize, Qt.size(280, testCase.height));
        // The new decode happens beside the one on show, which stays until it is ready.
        compare(shownBackground(tab).status, Image.Ready);
        compare(shownBackground(tab).sourceSize, Qt.size(testCase.width, testCase.height));
        for (const background of backgrounds(tab))
            tryCompare(background, "sourceSize", Qt.size(280, testCase.height), 5000);
        compare(shownBackground(tab).status, Image.Ready);
        waitForRendering(tab);
        const shown = grabImage(tab).pixel(140, testCase.height / 2);
        verify(shown.r + shown.g + shown.b > 0, "the picture shows after the swap");
    }

    function test_aFailureShowsTheErrorText() {
        Catalogue.answer(502, "<html>bad gateway</html>");
        const tab = makeTab();
        tryVerify(() => showing(tab, "errorText"), 5000);
        verify(!showing(tab, "spinner"));
        verify(!showing(tab, "content"));
        const text = findChild(tab.view, "errorText").text;
        verify(text.startsWith("Catalogue operation failed (transport failure: Answer could not be read (error: "), text);
        verify(text.endsWith("GraphQL errors: [])"), text);
    }
}
