import QtQuick
import QtQuick.Controls
import QtTest
import Tessarine
import Tessarine.Service
import TessarineTest
import "catalogue.js" as Answers

TestCase {
    id: testCase

    name: "MovieListView"
    when: windowShown
    visible: true
    width: 400
    height: 640

    Component {
        id: tabComponent

        CatalogueTab {
            content: Component {
                MovieListView {}
            }
        }
    }

    property int catalogues: 0
    // A card a test watches: null once the card is destroyed.
    property var watchedCard

    // A catalogue of `count` movies whose names no earlier test used (a request of an earlier test may still
    // arrive); `movieAnswer(index)` may answer a movie differently.
    function serve(count, movieAnswer) {
        const names = Answers.names("catalogue " + (++catalogues) + " movie", count);
        Catalogue.respondWith((query, variables) => {
            if (Answers.rootField(query) === "allMovieNames")
                return Answers.data({ allMovieNames: names });
            const special = movieAnswer ? movieAnswer(names.indexOf(variables.movieName)) : undefined;
            return special !== undefined ? special : Answers.data({ movie: Answers.movie(variables.movieName) });
        });
        return names;
    }

    // The tab's list keeps every row it builds (set before the names arrive): a row dropped for being far out
    // of view would rightly ask again when rebuilt, which would blur what the tests count.
    function makeTab(height, client) {
        const tab = createTemporaryObject(tabComponent, testCase, {
            width: testCase.width, height: height || 60, client: client || Catalogue.newClient(testCase) });
        verify(tab);
        findChild(tab.view, "growingList").preparedBeyondView = 100000;
        return tab;
    }

    function listOf(tab) {
        tryVerify(() => findChild(tab.view, "rows") !== null, 5000, "the list shows");
        return findChild(tab.view, "rows");
    }

    // The names are held until a test releases them; movies are answered (only the names: the last test's rows
    // may still be asking for theirs).
    function holdTheNames() {
        Catalogue.respondWith((query, variables) => Answers.rootField(query) === "allMovieNames"
                              ? { stall: true } : Answers.data({ movie: Answers.movie(variables.movieName) }));
    }

    function sentSince(before, field, names) {
        return Answers.sentCount(Array.from(Catalogue.sentOperations()).slice(before), field, names);
    }

    // Builds every row and waits until each shows its card and the list's extent stops changing (pictures
    // arriving change the rows' heights), so a scroll to the end is measured against the real end.
    function settle(list) {
        tryVerify(() => {
            for (let i = 0; i < list.count; ++i) {
                const row = list.itemAtIndex(i);
                if (!row || !findChild(row, "movieCard"))
                    return false;
            }
            return true;
        }, 15000, "every row shows its card");
        let extent = -1;
        tryVerify(() => {
            list.forceLayout();
            const now = list.contentHeight;
            const stable = now === extent;
            extent = now;
            return stable;
        }, 15000, "the list's extent settles");
        waitForItemPolished(list);
    }

    // The offset at which the list's end is `d` pixels away, set through the list's own position.
    function scrollToEndLess(list, d) {
        const end = Math.max(list.originY - list.topMargin, list.originY + list.contentHeight + list.bottomMargin - list.height);
        list.contentY = end - d;
    }

    // One scroll notification at the very end (a list already there moves by a pixel, still inside the band).
    function reachEnd(list) {
        const end = Math.max(list.originY - list.topMargin, list.originY + list.contentHeight + list.bottomMargin - list.height);
        list.contentY = list.contentY === end ? end - 1 : end;
    }

    // A view that four rows fill, so that only the first rows show.
    function test_whatTheTabShows_data() {
        return [
            { tag: "no names", count: 0, shown: "empty", rows: 0 },
            { tag: "three names", count: 3, shown: "rows", rows: 3 },
            { tag: "ten names", count: 10, shown: "rows", rows: 4 },
        ];
    }

    function test_whatTheTabShows(data) {
        const before = Catalogue.sentOperations().length;
        const made = Catalogue.madeCount;
        const names = serve(data.count);
        const tab = makeTab(60);
        verify(findChild(tab.view, "accessing"), "the server is asked first");
        tryVerify(() => findChild(tab.view, data.shown) !== null, 5000);
        if (data.rows > 0)
            tryCompare(findChild(tab.view, "rows"), "count", data.rows);
        tryVerify(() => sentSince(before, "movie", names) === data.rows, 5000);
        Clock.flush();
        compare(Catalogue.madeCount - made, 1 + data.rows, "nothing more is asked for");
        compare(sentSince(before, "allMovieNames"), 1, "nothing asks for the names again");
    }

    // While the names travel: the text, and 20 pixels below it the spinner's ring, which it draws inside its
    // padding, both in the middle of the view.
    function test_accessingTheServer() {
        const requests = Catalogue.requestCount;
        holdTheNames();
        const tab = makeTab(640);
        const text = findChild(tab.view, "accessingText");
        const spinner = findChild(tab.view, "accessingSpinner");
        verify(text && spinner);
        waitForItemPolished(spinner.parent);
        compare(text.text, "Accessing the server");
        const textBottom = text.mapToItem(tab, 0, text.height).y;
        const ringTop = spinner.contentItem.mapToItem(tab, 0, 0).y;
        fuzzyCompare(ringTop - textBottom, 20, 0.5);
        fuzzyCompare(spinner.mapToItem(tab, spinner.width / 2, 0).x, tab.width / 2, 0.5);
        tryVerify(() => Catalogue.requestCount > requests, 5000);
    }

    function test_reachingTheEndGrowsByFourUpToTheNames() {
        serve(10);
        const tab = makeTab();
        const list = listOf(tab);
        tryCompare(list, "count", 4);
        for (const [visible, rows] of [[8, 8], [12, 10], [16, 10]]) {
            settle(list);
            reachEnd(list);
            compare(tab.view.listState._visibleCount, visible);
            tryCompare(list, "count", rows);
        }
    }

    function test_twoNotificationsInTheBandBeforeRelayoutAddEight() {
        serve(20);
        const tab = makeTab();
        const list = listOf(tab);
        tryCompare(list, "count", 4);
        settle(list);
        scrollToEndLess(list, 0);
        scrollToEndLess(list, 1);
        compare(tab.view.listState._visibleCount, 12);
        tryCompare(list, "count", 12);
    }

    function test_theBandIsFivePixels_data() {
        return [
            { tag: "5 from the end", d: 5, visible: 8 },
            { tag: "5.01 from the end", d: 5.01, visible: 4 },
            // A negative distance is inside the band too; the list, set past its end, does not move by itself.
            { tag: "past the end", d: -3, visible: 8 },
        ];
    }

    function test_theBandIsFivePixels(data) {
        serve(10);
        const tab = makeTab();
        const list = listOf(tab);
        tryCompare(list, "count", 4);
        settle(list);
        scrollToEndLess(list, data.d);
        compare(tab.view.listState._visibleCount, data.visible);
    }

    // Waits until the list has grown as far as its size asks: it fills its view, or shows every name.
    function grownToFill(tab, list, names) {
        const done = () => list.count === names || list.contentHeight >= list.height;
        for (let round = 0; round < 20; ++round) {
            settle(list);
            if (done())
                break;
            const rows = list.count;
            tryVerify(() => list.count > rows, 5000, `a list of ${rows} rows short of its view grows`);
        }
        verify(done(), `${list.count} rows, ${list.contentHeight} of ${list.height} pixels`);
        const visible = tab.view.listState._visibleCount;
        compare(visible % 4, 0, "grown 4 rows at a time");
        compare(list.count, Math.min(names, visible));
    }

    // A list that does not fill its view cannot scroll, so its size changes grow it until it does, in windows
    // from a phone's to a maximised desktop's, upright and landscape.
    function test_aListGrowsUntilItFillsItsView_data() {
        return [
            { tag: "360x640, 10 names", width: 360, height: 640, names: 10 },
            { tag: "480x800, 10 names", width: 480, height: 800, names: 10 },
            { tag: "1280x800, 10 names", width: 1280, height: 800, names: 10 },
            { tag: "1920x1080, 10 names", width: 1920, height: 1080, names: 10 },
            { tag: "1920x1080, 3 names", width: 1920, height: 1080, names: 3 },
        ];
    }

    function test_aListGrowsUntilItFillsItsView(data) {
        serve(data.names);
        const tab = createTemporaryObject(tabComponent, testCase, {
            width: data.width, height: data.height, client: Catalogue.newClient(testCase) });
        findChild(tab.view, "growingList").preparedBeyondView = 100000;
        const list = listOf(tab);
        grownToFill(tab, list, data.names);
        if (data.names <= 4)
            compare(tab.view.listState._visibleCount, 4, "a list that shows every name does not grow");
        // Whatever the window, scrolling to the end reaches every name.
        for (let step = 0; step < 5 && list.count < data.names; ++step) {
            reachEnd(list);
            tryVerify(() => list.count > 0, 1000);
            settle(list);
        }
        compare(list.count, data.names, "every name is reachable");
    }

    // Rows the list builds beyond where it prepares rows ask for nothing until the list comes near them; a scroll
    // down through the whole list, while the rows above grow from "Fetching the Movie" into cards, asks once for
    // each movie.
    function test_eachRowAsksOnceInAScrollDown() {
        const before = Catalogue.sentOperations().length;
        const names = serve(40);
        const tab = createTemporaryObject(tabComponent, testCase, {
            width: 480, height: 800, client: Catalogue.newClient(testCase) });
        const growing = findChild(tab.view, "growingList");
        growing.preparedBeyondView = 0;
        growing.keptBeyondPrepared = 4000;
        const list = listOf(tab);
        const builtRows = () => {
            const rows = [];
            for (let i = 0; i < list.count; ++i) {
                if (list.itemAtIndex(i))
                    rows.push(list.itemAtIndex(i));
            }
            return rows;
        };
        const preparedRowsShowCards = () => builtRows().every(row => !row.prepared || findChild(row, "movieCard"));

        // Each growth at the end adds rows below the view: built, and waiting until the scroll comes to them.
        let sawWaiting = false;
        for (let step = 0; step < 400; ++step) {
            tryVerify(preparedRowsShowCards, 5000);
            Clock.flush();
            const waiting = builtRows().filter(row => !row.prepared).map(row => row.name);
            sawWaiting = sawWaiting || waiting.length > 0;
            compare(sentSince(before, "movie", waiting), 0, "a row not prepared asks nothing");
            const end = Math.max(list.originY, list.originY + list.contentHeight - list.height);
            const last = list.itemAtIndex(names.length - 1);
            if (last && last.prepared && findChild(last, "movieCard") && list.contentY >= end)
                break;
            list.contentY = Math.min(list.contentY + 120, end);
            waitForItemPolished(list);
        }
        verify(sawWaiting, "rows were built beyond the prepared ones");
        compare(list.count, names.length, "the scroll reached every name");
        Clock.flush();
        for (const name of names)
            compare(sentSince(before, "movie", [name]), 1, name + " was asked for once");
    }

    function test_aWindowMadeTallerGrowsTheList() {
        serve(40);
        const tab = makeTab(800);
        const list = listOf(tab);
        grownToFill(tab, list, 40);
        const before = list.count;
        verify(before < 40);
        tab.height = 2400;
        grownToFill(tab, list, 40);
        verify(list.count > before, `${list.count} rows after ${before}`);
        verify(list.contentHeight >= list.height);
        compare(list.contentY, list.originY - list.topMargin, "the list stays at its top");
    }

    function test_growingSendsOnlyTheNewRowsQueries() {
        const before = Catalogue.sentOperations().length;
        const made = Catalogue.madeCount;
        const names = serve(12);
        const tab = makeTab();
        const list = listOf(tab);
        tryCompare(list, "count", 4);
        tryVerify(() => sentSince(before, "movie", names) === 4, 5000);
        settle(list);
        scrollToEndLess(list, 0);
        compare(tab.view.listState._visibleCount, 8);
        tryVerify(() => list.count >= 8, 5000);
        settle(list);
        // Every row is built (the test's list prepares all of them); each asked for its movie exactly once.
        tryVerify(() => sentSince(before, "movie", names) === list.count, 5000, `${sentSince(before, "movie", names)} sent for ${list.count} rows: ${JSON.stringify(names.map(n => sentSince(before, "movie", [n])))}`);
        Clock.flush();
        compare(Catalogue.madeCount - made, 1 + list.count, "nothing more is asked for");
        compare(sentSince(before, "allMovieNames"), 1);
        for (const name of names.slice(0, list.count))
            compare(sentSince(before, "movie", [name]), 1, name);
    }

    function test_leavingAndComingBackStartsAgainAtTheTop() {
        serve(10);
        const client = Catalogue.newClient(testCase);
        const first = makeTab(60, client);
        const firstList = listOf(first);
        tryCompare(firstList, "count", 4);
        settle(firstList);
        scrollToEndLess(firstList, 0);
        tryCompare(firstList, "count", 8);
        first.destroy();
        const before = Catalogue.sentOperations().length;
        const again = makeTab(60, client);
        const list = findChild(again.view, "rows");
        verify(list, "the cached names show at once");
        compare(again.view.listState._visibleCount, 4);
        compare(list.count, 4);
        compare(list.contentY, list.originY - list.topMargin);
        tryVerify(() => sentSince(before, "allMovieNames") === 1, 5000, "the names are asked for again");
    }

    function test_anErrorAfterDataShowsTheError() {
        serve(3);
        const client = Catalogue.newClient(testCase);
        const first = makeTab(640, client);
        tryCompare(listOf(first), "count", 3);
        first.destroy();
        Catalogue.answer(500, '{"errors":[{"message":"names offline"}]}');
        const again = makeTab(640, client);
        verify(findChild(again.view, "rows"), "the cached names first");
        tryVerify(() => findChild(again.view, "errorText") !== null, 5000);
        verify(!findChild(again.view, "rows"));
        verify(findChild(again.view, "errorText").text.indexOf("names offline") >= 0);
    }

    function test_eachRowShowsItsOwnOutcome() {
        serve(3, index => {
            if (index === 1)
                return Answers.data({ movie: null });
            if (index === 2)
                return { status: 200, body: '{"errors":[{"message":"no such movie"}]}' };
            return undefined;
        });
        const tab = makeTab(640);
        const list = listOf(tab);
        tryCompare(list, "count", 3);
        tryVerify(() => findChild(list.itemAtIndex(0), "movieCard") !== null, 5000);
        tryVerify(() => findChild(list.itemAtIndex(2), "rowError") !== null, 5000);
        verify(findChild(list.itemAtIndex(2), "rowError").text.indexOf("no such movie") >= 0);
        verify(findChild(list.itemAtIndex(1), "fetching"), "a null movie keeps its row fetching");
        verify(findChild(list.itemAtIndex(1), "doubleBounce").visible);
    }

    // The card of row `index` once its movie is in.
    function cardOf(list, index) {
        tryVerify(() => list.itemAtIndex(index) && findChild(list.itemAtIndex(index), "movieCard"), 5000);
        return findChild(list.itemAtIndex(index), "movieCard");
    }

    function openOverlayOn(card) {
        mouseClick(findChild(card, "title"));
        const overlay = findChild(testCase.Overlay.overlay, "detailsOverlay");
        verify(overlay, "the overlay opened");
        tryCompare(overlay, "opened", true, 5000);
        return overlay;
    }

    Component {
        id: namesOnlyTab

        CatalogueTab {
            content: Component {
                Item {
                    MovieListViewState {}
                }
            }
        }
    }

    // A new list of names for a client's watches: a view without rows asks again on the same client.
    function answerNamesAgain(client, names) {
        Catalogue.respondWith((query, variables) => Answers.rootField(query) === "allMovieNames"
                              ? Answers.data({ allMovieNames: names })
                              : Answers.data({ movie: Answers.movie(variables.movieName) }));
        createTemporaryObject(namesOnlyTab, testCase, { client: client });
    }

    // An overlay a failed test left open, or a held request, would stand in the way of the next.
    function cleanup() {
        Catalogue.releaseEveryHeld();
        const left = findChild(testCase.Overlay.overlay, "detailsOverlay");
        if (left) {
            left.destroy();
            tryVerify(() => !findChild(testCase.Overlay.overlay, "detailsOverlay"), 5000);
        }
    }

    // An overlay lasts until it is dismissed, whatever becomes of its card meanwhile; its buttons then act for
    // the movie it was opened for. The second row's card: the list never drops its current row, the first.
    function test_anOpenOverlayOutlivesItsCard_data() {
        return [{ tag: "an error after the cached names" }, { tag: "the list drops the row" },
                { tag: "the names change" }];
    }

    function test_anOpenOverlayOutlivesItsCard(data) {
        const names = serve(30);
        const client = Catalogue.newClient(testCase);
        let tab = makeTab(640, client);
        if (data.tag === "an error after the cached names") {
            tryVerify(() => listOf(tab).count >= 4, 5000);
            tab.destroy();
            holdTheNames();
            tab = makeTab(640, client);
        }
        const list = listOf(tab);
        const card = cardOf(list, 1);
        settle(list);
        list.positionViewAtIndex(1, ListView.Beginning);
        const overlay = openOverlayOn(card);
        watchedCard = card;
        const gone = () => watchedCard === null;

        switch (data.tag) {
        case "an error after the cached names":
            Catalogue.releaseHeld(500, '{"errors":[{"message":"names offline"}]}');
            tryVerify(() => findChild(tab.view, "errorText") !== null, 5000);
            break;
        case "the list drops the row":
            findChild(tab.view, "growingList").preparedBeyondView = 0;
            list.cacheBuffer = 0;
            for (let step = 0; step < 10 && !gone(); ++step) {
                reachEnd(list);
                waitForItemPolished(list);
            }
            break;
        case "the names change":
            answerNamesAgain(client, names.slice(0, 1).concat(names.slice(2)));
            break;
        }
        tryVerify(gone, 5000, "the card went");
        verify(overlay.opened, "the overlay is still open");
        compare(findChild(overlay.contentItem, "overlayTitle").text, names[1]);

        const opened = Outside.openedUrls().length;
        mouseClick(findChild(overlay.contentItem, "getMovieButton"));
        Clock.advance(8000);
        const download = Array.from(Outside.openedUrls()).slice(opened);
        compare(download.length, 1);
        verify(decodeURIComponent(download[0].replace(/\+/g, " ")).indexOf("moviename=" + names[1] + "&") >= 0,
               download[0]);

        keyClick(Qt.Key_Escape);
        tryVerify(() => !findChild(testCase.Overlay.overlay, "detailsOverlay"), 5000, "Escape still closes it");
    }

    // A changed list of names changes only the rows that differ: the others keep their rows, cards and
    // queries, and the list stays where the user scrolled it.
    function test_aChangedListKeepsTheRowsThatStay() {
        const before = Catalogue.sentOperations().length;
        const names = serve(12);
        const client = Catalogue.newClient(testCase);
        const tab = makeTab(300, client);
        const list = listOf(tab);
        grownToFill(tab, list, 12);
        reachEnd(list);
        tryVerify(() => list.count === Math.min(12, tab.view.listState._visibleCount), 5000);
        settle(list);
        const shownRows = list.count;
        const rows = [];
        for (let i = 0; i < shownRows; ++i)
            rows.push(list.itemAtIndex(i));
        list.contentY = list.originY + 150;
        const offset = list.contentY;
        const sentBefore = sentSince(before, "movie", names);

        // The second name goes, a new one comes after the sixth.
        const changed = names.slice(0, 1).concat(names.slice(2, 6), ["a newcomer"], names.slice(6));
        answerNamesAgain(client, changed);
        tryVerify(() => list.itemAtIndex(1) && list.itemAtIndex(1).name === changed[1], 5000, "the list changed");
        compare(list.contentY, offset, "the list stays where it was");
        compare(list.itemAtIndex(0), rows[0], "the first row stays");
        for (let i = 2; i < shownRows; ++i) {
            const now = changed.indexOf(names[i]);
            if (now >= 0 && now < list.count)
                compare(list.itemAtIndex(now), rows[i], names[i] + " keeps its row");
        }
        tryVerify(() => sentSince(before, "movie", ["a newcomer"]) === 1, 5000, "the new row asks for its movie");
        compare(sentSince(before, "movie", names), sentBefore, "no row that stayed asks again");
    }
}
