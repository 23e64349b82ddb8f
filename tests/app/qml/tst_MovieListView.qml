import QtQuick
import QtTest
import Tessarine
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
        id: moviesTab

        MovieListView {}
    }

    Component {
        id: tabComponent

        CatalogueTab {
            content: moviesTab
        }
    }

    property int catalogues: 0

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

    function sentSince(before, field, names) {
        return Answers.sentCount(Catalogue.sentOperations().slice(before), field, names);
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
        }, 5000, "every row shows its card");
        let extent = -1;
        tryVerify(() => {
            list.forceLayout();
            const now = list.contentHeight;
            const stable = now === extent;
            extent = now;
            return stable;
        }, 5000, "the list's extent settles");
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

    function test_whatTheTabShows_data() {
        return [
            { tag: "no names", count: 0, shown: "empty", rows: 0 },
            { tag: "three names", count: 3, shown: "rows", rows: 3 },
            { tag: "ten names", count: 10, shown: "rows", rows: 4 },
        ];
    }

    function test_whatTheTabShows(data) {
        const before = Catalogue.sentOperations().length;
        const names = serve(data.count);
        const tab = makeTab(640);
        verify(findChild(tab.view, "accessing"), "the server is asked first");
        tryVerify(() => findChild(tab.view, data.shown) !== null, 5000);
        if (data.rows > 0)
            tryCompare(findChild(tab.view, "rows"), "count", data.rows);
        tryVerify(() => sentSince(before, "movie", names) === data.rows, 5000);
        wait(50);
        compare(sentSince(before, "allMovieNames"), 1, "nothing asks for the names again");
        compare(sentSince(before, "movie", names), data.rows);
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
            // The list may settle its position once more inside the band, which adds 4 more.
            { tag: "past the end", d: -3, visible: [8, 12] },
        ];
    }

    function test_theBandIsFivePixels(data) {
        serve(10);
        const tab = makeTab();
        const list = listOf(tab);
        tryCompare(list, "count", 4);
        settle(list);
        scrollToEndLess(list, data.d);
        const accepted = [].concat(data.visible);
        verify(accepted.indexOf(tab.view.listState._visibleCount) >= 0, tab.view.listState._visibleCount);
    }

    function test_aListThatDoesNotFillTheViewNeverGrows() {
        serve(10);
        const tab = makeTab(2000);
        const list = listOf(tab);
        tryCompare(list, "count", 4);
        verify(list.contentHeight < list.height, "four rows do not fill the view");
        mouseDrag(list, list.width / 2, list.height - 20, 0, -300);
        mouseWheel(list, list.width / 2, list.height / 2, 0, -240);
        wait(50);
        compare(list.contentY, list.originY);
        compare(tab.view.listState._visibleCount, 4);
    }

    function test_growingSendsOnlyTheNewRowsQueries() {
        const before = Catalogue.sentOperations().length;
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
        wait(50);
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
        compare(list.contentY, list.originY);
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
}
