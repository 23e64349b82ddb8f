import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Tessarine
import TessarineTest

TestCase {
    id: testCase

    name: "MovieDetailsWidget"
    when: windowShown
    visible: true
    width: 480
    height: 800

    readonly property var fullRecord: ({
        "__typename": "Movie",
        "movie_name": "Salt & Cinder",
        "size_mb": "700",
        "img_data": ["a1", 7, "b2"],
        "streamtape_code": "st 1",
        "doodstream_code": "dd#1",
        "telegram": "m01"
    })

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

    Component {
        id: spyComponent

        SignalSpy {}
    }

    // Counts the carousel's automatic turns: each tick that turns a page emits `advance` at once, inside
    // Clock.advance(), so a count of none right after it means no turn.
    function autoTurns(carousel) {
        return createTemporaryObject(spyComponent, testCase, { target: carousel.carouselState, signalName: "advance" });
    }

    function makeCard(record) {
        const holder = createTemporaryObject(cardComponent, testCase);
        verify(holder);
        holder.card.movieRecord = Records.movie(record);
        return holder.card;
    }

    function record(changes) {
        return Object.assign({}, fullRecord, changes || {});
    }

    function child(parent, name) {
        const found = findChild(parent, name);
        verify(found, name);
        return found;
    }

    function readyCard(changes) {
        const card = makeCard(record(changes));
        tryCompare(child(card, "cardPicture"), "status", NetworkPicture.Ready, 5000);
        return card;
    }

    function openOverlay(card) {
        mouseClick(child(card, "title"));
        const overlay = child(card.Overlay.overlay, "detailsOverlay");
        tryCompare(overlay, "opened", true, 5000);
        return overlay;
    }

    // The offscreen platform now and then hands the application's focus window over late, and a key sent
    // meanwhile goes nowhere (the popup itself has the focus throughout); such a key is sent again.
    function pressEscape(stillOpen) {
        for (let attempt = 0; attempt < 3 && stillOpen(); ++attempt) {
            keyClick(Qt.Key_Escape);
            for (let waited = 0; waited < 1000 && stillOpen(); waited += 50)
                wait(50);
        }
    }

    function closeOverlay(card) {
        pressEscape(() => findChild(card.Overlay.overlay, "detailsOverlay") !== null);
        tryVerify(() => !findChild(card.Overlay.overlay, "detailsOverlay"), 5000, "the overlay closed");
    }

    // The release's delay both waits and moves the events' time stamps on, as a held finger would.
    function longPress(item) {
        mousePress(item);
        mouseRelease(item, item.width / 2, item.height / 2, Qt.LeftButton, Qt.NoModifier,
                     Application.styleHints.mousePressAndHoldInterval + 150);
    }

    // The page centred in the carousel and its neighbours to the left and right; null while none is centred.
    function pagesOnShow(carousel) {
        const pages = [];
        for (let page = 0; page < carousel.pageCount; ++page)
            pages.push(child(carousel, "page" + page));
        pages.sort((a, b) => a.x - b.x);
        const centre = pages.findIndex(page => Math.abs(page.distance) < 0.001);
        if (centre <= 0 || centre >= pages.length - 1)
            return null;
        return [pages[centre - 1], pages[centre], pages[centre + 1]].map(page => idOf(page.source));
    }

    function centrePage(carousel) {
        const pages = pagesOnShow(carousel);
        verify(pages, "a page is centred with neighbours on both sides");
        return pages[1];
    }

    function idOf(address) {
        const parts = address.toString().split("/");
        return decodeURIComponent(parts[parts.length - 2]);
    }

    function turnOnePage(carousel) {
        const before = centrePage(carousel);
        Clock.advance(4000);
        tryVerify(() => {
            const pages = pagesOnShow(carousel);
            return pages !== null && pages[1] !== before;
        }, 2000, "auto-play moved on");
    }

    function test_aRecordWithoutPicturesKeyIsInvalid() {
        const invalid = record();
        delete invalid.img_data;
        const card = makeCard(invalid);
        const text = child(card, "invalidText");
        verify(text.visible);
        compare(text.text, "Invalid movie data");
        verify(!child(card, "content").visible);
        mouseClick(text);
        verify(!findChild(card.Overlay.overlay, "detailsOverlay"));
    }

    function test_theCardShowsTheFirstPictureAndTheTitle() {
        const card = readyCard();
        const picture = child(card, "cardPicture");
        compare(idOf(picture.source), "a1");
        verify(picture.source.toString().endsWith("/cdn/a1/"));
        // Natural size (40 x 30), as the card is wider; corners rounded by 14.
        compare(picture.width, 40);
        compare(picture.height, 30);
        compare(child(picture, "picture").radius, 14);
        const title = child(card, "title");
        compare(title.text, "Salt & Cinder");
        compare(title.color, Qt.color("white"));
        compare(title.font.family, "ProtestRevolution");
        compare(title.font.weight, Font.Black);
        // The column: gap 20, picture, gap 5, title.
        tryCompare(picture, "y", 20);
        tryCompare(title, "y", 20 + 30 + 5);
    }

    function test_aLargePictureIsScaledDownToTheCard() {
        Pictures.setPictureSize("wide", 1280, 720);
        const card = readyCard({ "img_data": ["wide"] });
        const picture = child(card, "cardPicture");
        compare(picture.width, testCase.width);
        compare(picture.height, testCase.width * 720 / 1280);
    }

    // Each view holds the pixels it shows, times the screen's scale factor, and lays out as before: at the natural
    // size scaled down to its space.
    function test_aLargePictureIsDecodedForEachViewItShowsIn() {
        Pictures.setPictureSize("large", 4000, 4000);
        const ratio = Screen.devicePixelRatio;
        const square = side => Qt.size(Math.ceil(side * ratio), Math.ceil(side * ratio));
        const card = readyCard({ "img_data": ["large"] });
        const cardPicture = child(card, "cardPicture");
        compare(cardPicture.width, testCase.width);
        compare(cardPicture.height, testCase.width);
        compare(child(cardPicture, "picture").decodedSize, square(testCase.width));

        const overlay = openOverlay(card);
        const carousel = child(overlay.contentItem, "carousel");
        const page = child(carousel, "page0");
        tryCompare(page, "status", NetworkPicture.Ready, 5000);
        compare(page.width, carousel.pageWidth);
        tryCompare(child(page, "picture"), "decodedSize", square(carousel.height), 5000);
        closeOverlay(card);

        longPress(cardPicture);
        const view = child(card.Overlay.overlay, "fullScreenView");
        tryCompare(view, "opened", true, 2000);
        const fullScreen = child(view.contentItem, "picture");
        tryCompare(fullScreen, "status", NetworkPicture.Ready, 5000);
        const windowSide = Math.min(view.parent.width, view.parent.height);
        compare(view.contentItem.width, windowSide, "the natural size scaled down to the window");
        compare(fullScreen.decodedSize, square(windowSide));
        compare(Pictures.requestsFor("large"), 1);
        pressEscape(() => findChild(card.Overlay.overlay, "fullScreenView") !== null);
        tryVerify(() => !findChild(card.Overlay.overlay, "fullScreenView"), 5000);
    }

    function test_odditiesOfTheRecord() {
        const card = makeCard(record({ "img_data": null, "movie_name": 12 }));
        verify(child(card, "content").visible);
        verify(child(card, "picturePlaceholder").visible);
        verify(!child(card, "cardPicture").visible);
        compare(child(card, "title").text, "");
        mouseClick(child(card, "picturePlaceholder"));
        const overlay = child(card.Overlay.overlay, "detailsOverlay");
        tryCompare(overlay, "opened", true, 5000);
        compare(child(overlay.contentItem, "carousel").pageCount, 0);
        closeOverlay(card);
    }

    function test_titleAndPictureTapsOpenTheSameOverlay() {
        const card = readyCard();
        for (const name of ["title", "cardPicture"]) {
            mouseClick(child(card, name));
            const overlay = child(card.Overlay.overlay, "detailsOverlay");
            tryCompare(overlay, "opened", true, 5000);
            compare(overlay.title, "Salt & Cinder");
            compare(overlay.pictureList.map(idOf), ["a1", "b2"]);
            closeOverlay(card);
        }
    }

    function test_theOverlayRows() {
        const card = readyCard();
        const overlay = openOverlay(card);
        const content = overlay.contentItem;
        // The page covers the whole window, black at 0.8.
        compare(overlay.width, testCase.Window.window.width);
        compare(overlay.height, testCase.Window.window.height);
        compare(overlay.modal, true);
        compare(overlay.dim, true);
        compare(overlay.background.color, Qt.rgba(0, 0, 0, 204 / 255));

        const carousel = child(content, "carousel");
        compare(carousel.y, 180);
        compare(carousel.width, overlay.width);
        compare(carousel.height, overlay.width * 9 / 16);

        const title = child(content, "overlayTitle");
        compare(title.y, 180 + carousel.height + 20);
        compare(title.text, "Salt & Cinder");
        compare(title.color, Qt.color("white"));
        compare(title.font.pixelSize, 18);
        compare(title.font.weight, Font.Bold);
        compare(title.font.family, "Merriweather");

        const size = child(content, "sizeLine");
        compare(size.y, title.y + title.height + 10);
        compare(size.text, "(700 MB)");
        compare(size.font.pixelSize, 16);
        compare(size.font.family, "Merriweather");

        const row = child(content, "actionRow");
        compare(row.y, size.y + size.height + 60);
        compare(row.width, overlay.width);

        const note = child(content, "qualityNote");
        compare(note.y, row.y + row.height + 60);
        compare(note.text, "Quality gets reduced during public encoding, \n Upgrade to PRO for best quality");
        compare(note.font.pixelSize, 12);
        compare(note.font.family, "Merriweather");
        closeOverlay(card);
    }

    function test_theActionRow() {
        const card = readyCard();
        const overlay = openOverlay(card);
        const row = child(overlay.contentItem, "actionRow");
        const buttons = ["getMovieButton", "telegramButton", "reportButton"].map(name => child(row, name));
        const expected = [
            { text: "Get Movie", color: "#ff009688", label: "#ffffffff", family: "Merriweather" },
            { text: "Telegram", color: "#ff2c9cf8", label: "#ff000000", family: "Pacifico" },
            { text: "Report", color: Material.color(Material.Red, Material.Shade500), label: "#ffffffff",
              family: "Merriweather" },
        ];
        buttons.forEach((button, i) => {
            compare(button.text, expected[i].text);
            compare(button.contentItem.text, expected[i].text, "shown as written");
            compare(button.background.color, Qt.color(expected[i].color));
            compare(button.contentItem.color, Qt.color(expected[i].label));
            compare(button.font.family, expected[i].family);
            compare(button.font.pixelSize, 14);
            compare(button.font.weight, Font.Normal);
            compare([button.leftPadding, button.rightPadding, button.topPadding, button.bottomPadding],
                    [20, 20, 12, 12]);
            verify(button.enabled);
        });
        // Equal free space before, between and after.
        const left = buttons.map(button => button.mapToItem(row, 0, 0).x);
        const gaps = [left[0], left[1] - left[0] - buttons[0].width, left[2] - left[1] - buttons[1].width,
                      row.width - left[2] - buttons[2].width];
        gaps.forEach(gap => fuzzyCompare(gap, gaps[0], 1));
        verify(gaps[0] > 0);
        closeOverlay(card);
    }

    function test_aReportedCardShowsTheGreyDisabledButton() {
        Catalogue.answer(200, '{"data":{"report":{"__typename":"Report","is_reported":1}}}');
        const card = readyCard();
        const overlay = openOverlay(card);
        const report = child(overlay.contentItem, "reportButton");
        mouseClick(report);
        tryCompare(card.cardState, "_reported", true, 5000);
        compare(Array.from(Outside.consoleLines()).slice(-1)[0], "Reported Status: 1");
        // The open overlay follows at once.
        compare(report.text, "Reported");
        closeOverlay(card);

        const requests = Catalogue.madeCount;
        const reopened = openOverlay(card);
        const grey = child(reopened.contentItem, "reportButton");
        compare(grey.text, "Reported");
        compare(grey.enabled, false);
        compare(grey.background.color, Material.color(Material.Grey, Material.Shade500));
        compare(grey.contentItem.color, Qt.color("white"));
        mouseClick(grey);
        Clock.flush();
        compare(Catalogue.madeCount, requests, "a disabled Report sends nothing");
        closeOverlay(card);
    }

    function test_actionButtonsRunTheirDelayedActions() {
        const card = readyCard();
        const overlay = openOverlay(card);
        const opened = Outside.openedUrls().length;
        mouseClick(child(overlay.contentItem, "getMovieButton"));
        mouseClick(child(overlay.contentItem, "telegramButton"));
        // Closing the overlay cancels nothing.
        closeOverlay(card);
        Clock.advance(1000);
        compare(Array.from(Outside.openedUrls()).slice(opened), ["https://bot.test/tessarine_bot?start=dGV4dD1tMDE="]);
        Clock.advance(7000);
        compare(Array.from(Outside.openedUrls()).slice(opened + 1),
                ["https://web.test/cdn/subdir1/?moviename=Salt%20%26%20Cinder&streamtape_code=st%201&doodstream_code=dd%231"]);
    }

    // Long titles stay inside the window: the card's ends in an ellipsis, the overlay's wraps, centred.
    function test_aLongTitleStaysInsideTheWindow() {
        const longTitle = "The Extraordinarily Long and Winding Chronicle of a Lighthouse Keeper's Seventh Winter";
        const card = readyCard({ "movie_name": longTitle });
        const title = child(card, "title");
        verify(title.implicitWidth > card.width, "the title is wider than the card");
        compare(title.width, card.width);
        verify(title.truncated, "the card's title ends in an ellipsis");
        const overlay = openOverlay(card);
        const overlayTitle = child(overlay.contentItem, "overlayTitle");
        compare(overlayTitle.text, longTitle);
        verify(overlayTitle.lineCount > 1, "the overlay's title wraps");
        const left = overlayTitle.mapToItem(testCase, 0, 0).x;
        verify(left >= 0 && left + overlayTitle.width <= testCase.width);
        compare(overlayTitle.horizontalAlignment, Text.AlignHCenter);
        closeOverlay(card);
    }

    // In an upright window the whole column fits; in a landscape one the carousel alone is as high as the
    // window, and the column scrolls: by wheel, and to the button the keyboard's focus reaches, which a click
    // then presses.
    function test_theOverlayScrollsWhereTheWindowIsLow_data() {
        return [
            { tag: "480x800", width: 480, height: 800, scrolls: false },
            { tag: "1280x800", width: 1280, height: 800, scrolls: true },
            { tag: "1920x1080", width: 1920, height: 1080, scrolls: true },
        ];
    }

    function test_theOverlayScrollsWhereTheWindowIsLow(data) {
        const window = testCase.Window.window;
        const size = [window.width, window.height];
        window.width = data.width;
        window.height = data.height;
        testCase.width = data.width;
        testCase.height = data.height;
        try {
            const card = readyCard();
            const overlay = openOverlay(card);
            tryCompare(overlay, "width", data.width);
            const scroller = child(overlay, "overlayScroller");
            const column = child(overlay.contentItem, "overlayColumn");
            compare(child(column, "carousel").height, data.width * 9 / 16, "sizes as they are");
            compare(scroller.interactive, data.scrolls);
            compare(column.height > scroller.height, data.scrolls);
            const indicator = child(overlay.contentItem, "overlayScrollIndicator");
            const indicatorShows = () => indicator.visible && indicator.contentItem.visible
                                         && indicator.contentItem.opacity > 0.5;
            tryVerify(() => indicatorShows() === data.scrolls, 2000, "the indicator shows where the column scrolls");
            if (data.scrolls) {
                mouseWheel(scroller, scroller.width / 2, scroller.height / 2, 0, -120);
                tryVerify(() => scroller.contentY > 0, 2000, "the wheel scrolls the column");
                tryVerify(() => !scroller.moving, 2000);
                wait(1000);
                verify(indicatorShows(), "the indicator stays once the column rests");
                scroller.contentY = 0;
            }
            const getMovie = child(overlay.contentItem, "getMovieButton");
            getMovie.forceActiveFocus(Qt.TabFocusReason);
            const top = getMovie.mapToItem(testCase, 0, 0).y;
            verify(top >= 0 && top + getMovie.height <= testCase.height, `the focused button shows (${top})`);
            const opened = Outside.openedUrls().length;
            mouseClick(getMovie);
            Clock.advance(8000);
            compare(Outside.openedUrls().length, opened + 1, "a click on it pressed it");
            closeOverlay(card);
        } finally {
            testCase.width = 480;
            testCase.height = 800;
            window.width = size[0];
            window.height = size[1];
        }
    }

    function test_escapeClosesTheOverlayAndABarrierTapDoesNot() {
        const card = readyCard();
        const overlay = openOverlay(card);
        mouseClick(testCase, 10, testCase.height - 10);
        mouseClick(testCase, testCase.width - 10, 10);
        verify(overlay.opened);
        closeOverlay(card);
    }

    function test_theCarouselPagesRunEndlessly() {
        const card = readyCard();
        const overlay = openOverlay(card);
        const carousel = child(overlay.contentItem, "carousel");
        compare(pagesOnShow(carousel), ["b2", "a1", "b2"]);
        turnOnePage(carousel);
        compare(pagesOnShow(carousel), ["a1", "b2", "a1"]);
        turnOnePage(carousel);
        compare(pagesOnShow(carousel), ["b2", "a1", "b2"]);
        // The centre page at full size, its neighbours smaller: s = E(1 - 0.3).
        const pages = [];
        for (let page = 0; page < carousel.pageCount; ++page)
            pages.push(child(carousel, "page" + page));
        const centre = pages.find(page => Math.abs(page.distance) < 0.001);
        fuzzyCompare(centre.scale, 1, 0.001);
        const neighbour = pages.find(page => Math.abs(page.distance - 1) < 0.001);
        fuzzyCompare(neighbour.scale, carousel.carouselState.pageScale(1), 0.001);
        // E(0.7) on the ease-out curve, solved independently: 0.87042.
        fuzzyCompare(carousel.carouselState.pageScale(1), 0.87042, 0.0005);
        fuzzyCompare(carousel.carouselState.pageScale(-2), carousel.carouselState.pageScale(2), 1e-9);
        fuzzyCompare(carousel.carouselState.pageScale(4), 0, 1e-9);
        closeOverlay(card);
    }

    function test_aSinglePictureFillsEveryPageAndStillPlays() {
        const card = readyCard({ "img_data": ["solo"] });
        const overlay = openOverlay(card);
        const carousel = child(overlay.contentItem, "carousel");
        compare(pagesOnShow(carousel), ["solo", "solo", "solo"]);
        const offset = carousel.offset;
        Clock.advance(4000);
        tryVerify(() => Math.abs(carousel.offset - offset) > 0.5, 2000, "auto-play moved on");
        closeOverlay(card);
    }

    function test_aPressedPointerHoldsAutoPlay() {
        const card = readyCard();
        const overlay = openOverlay(card);
        const carousel = child(overlay.contentItem, "carousel");
        const turns = autoTurns(carousel);
        Clock.advance(1000);
        mousePress(carousel);
        Clock.advance(4000);
        compare(turns.count, 0, "no turn while the pointer is down");
        mouseRelease(carousel);
        Clock.advance(3999);
        compare(turns.count, 0, "the next tick comes 4 s after the release");
        compare(centrePage(carousel), "a1");
        turnOnePage(carousel);
        closeOverlay(card);
    }

    function test_aTapOnAPageDoesNothing() {
        const card = readyCard();
        const overlay = openOverlay(card);
        const carousel = child(overlay.contentItem, "carousel");
        mouseClick(child(carousel, "page0"));
        Clock.flush();
        verify(overlay.opened);
        verify(!findChild(overlay.parent, "fullScreenView"));
        compare(centrePage(carousel), "a1");
        closeOverlay(card);
    }

    function test_longPressOnAPageShowsItFullScreenAndPausesAutoPlay() {
        const card = readyCard();
        const overlay = openOverlay(card);
        const carousel = child(overlay.contentItem, "carousel");
        longPress(child(carousel, "page0"));
        const view = child(overlay.parent, "fullScreenView");
        tryCompare(view, "opened", true, 2000);
        const picture = child(view.contentItem, "picture");
        compare(idOf(picture.source), "a1");
        compare(picture.radius, 0);
        tryCompare(picture, "status", NetworkPicture.Ready);
        compare(view.contentItem.width, 40, "natural size, as the window is larger");

        const turns = autoTurns(carousel);
        Clock.advance(8000);
        compare(turns.count, 0, "no page turns under the full-screen view");
        compare(centrePage(carousel), "a1");

        mouseClick(view.contentItem);
        tryVerify(() => !findChild(overlay.parent, "fullScreenView"), 2000, "a tap on the picture closed it");
        verify(overlay.opened);
        turnOnePage(carousel);
        // Escape goes to the overlay again.
        closeOverlay(card);
    }

    function test_theFullScreenViewClosesByBarrierAndByEscape() {
        const card = readyCard();
        for (const close of [() => mouseClick(testCase, 5, 5),
                             () => pressEscape(() => findChild(card.Overlay.overlay, "fullScreenView") !== null)]) {
            longPress(child(card, "cardPicture"));
            const view = child(card.Overlay.overlay, "fullScreenView");
            tryCompare(view, "opened", true, 2000);
            Clock.flush();
            verify(!findChild(card.Overlay.overlay, "detailsOverlay"), "a long press opens no overlay");
            close();
            tryVerify(() => !findChild(card.Overlay.overlay, "fullScreenView"), 2000);
        }
    }

    function test_onePictureRequestAcrossCardCarouselAndFullScreen() {
        const card = readyCard({ "img_data": ["once1", "once2"] });
        const overlay = openOverlay(card);
        const carousel = child(overlay.contentItem, "carousel");
        for (let page = 0; page < carousel.pageCount; ++page)
            tryCompare(child(carousel, "page" + page), "status", NetworkPicture.Ready, 5000);
        longPress(child(carousel, "page0"));
        const view = child(overlay.parent, "fullScreenView");
        tryCompare(child(view.contentItem, "picture"), "status", NetworkPicture.Ready, 5000);
        compare(Pictures.requestsFor("once1"), 1);
        compare(Pictures.requestsFor("once2"), 1);
        pressEscape(() => findChild(overlay.parent, "fullScreenView") !== null);
        tryVerify(() => !findChild(overlay.parent, "fullScreenView"), 5000);
        closeOverlay(card);
    }

    function test_aFailingPictureShowsTheErrorIconAlone() {
        Pictures.fail("broken");
        const card = readyCard({ "img_data": ["fine", "broken"] });
        const overlay = openOverlay(card);
        const carousel = child(overlay.contentItem, "carousel");
        const pages = [0, 1].map(page => child(carousel, "page" + page));
        tryCompare(pages[1], "status", NetworkPicture.Error, 5000);
        verify(child(pages[1], "errorIcon").visible);
        verify(!child(pages[1], "loadingIndicator").visible);
        tryCompare(pages[0], "status", NetworkPicture.Ready, 5000);
        verify(!child(pages[0], "errorIcon").visible);
        closeOverlay(card);
    }

    function test_theIndicatorWhileAPictureTravels() {
        Pictures.stall("slow");
        const card = makeCard(record({ "img_data": ["slow"] }));
        const picture = child(card, "cardPicture");
        const indicator = child(picture, "loadingIndicator");
        tryVerify(() => Pictures.requestsFor("slow") === 1, 5000);
        compare(picture.status, NetworkPicture.Loading);
        verify(indicator.visible);
        verify(!indicator.determinate, "no total yet: a spinner");
        Pictures.releaseStalled();
        tryCompare(picture, "status", NetworkPicture.Ready, 5000);
        verify(!indicator.visible);
    }

    Component {
        id: indicatorComponent

        PictureLoadingIndicator {}
    }

    function test_indicatorShapes_data() {
        return [
            { tag: "no total", fraction: -1, spinner: true },
            { tag: "500 of 2000", fraction: 0.25, spinner: false, sweep: 90 },
            { tag: "2000 of 2000", fraction: 1, spinner: false, sweep: 360 },
        ];
    }

    function test_indicatorShapes(data) {
        const indicator = createTemporaryObject(indicatorComponent, testCase, { fraction: data.fraction });
        compare(child(indicator, "spinner").visible, data.spinner);
        compare(child(indicator, "determinate").visible, !data.spinner);
        if (!data.spinner)
            compare(child(indicator, "arc").sweepAngle, data.sweep);
    }
}
