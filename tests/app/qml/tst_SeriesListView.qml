import QtQuick
import QtTest
import Tessarine
import TessarineTest
import "catalogue.js" as Answers

TestCase {
    id: testCase

    name: "SeriesListView"
    when: windowShown
    visible: true
    width: 400
    height: 640

    Component {
        id: seriesTab

        SeriesListView {}
    }

    Component {
        id: tabComponent

        CatalogueTab {
            content: seriesTab
        }
    }

    property int catalogues: 0

    // `count` series of names no earlier test used; series i has `episodes(i)` episodes (7 by default);
    // `episodeAnswer(name)` may answer an episode differently.
    function serve(count, episodes, episodeAnswer) {
        const prefix = "catalogue " + (++catalogues);
        const names = Answers.names(prefix + " series", count);
        const catalogue = { names: names, episodes: {} };
        for (let i = 0; i < count; ++i)
            catalogue.episodes[names[i]] = Answers.names(names[i] + " episode", episodes ? episodes(i) : 7);
        Catalogue.respondWith((query, variables) => {
            switch (Answers.rootField(query)) {
            case "allSeriesNames":
                return Answers.data({ allSeriesNames: names });
            case "series":
                return Answers.data({ series: Answers.series(variables.seriesName, catalogue.episodes[variables.seriesName]) });
            default:
                const special = episodeAnswer ? episodeAnswer(variables.movieName) : undefined;
                return special !== undefined ? special : Answers.data({ movieseries: Answers.movie(variables.movieName) });
            }
        });
        return catalogue;
    }

    function makeTab(height) {
        const tab = createTemporaryObject(tabComponent, testCase, {
            width: testCase.width, height: height || testCase.height, client: Catalogue.newClient(testCase) });
        verify(tab);
        return tab;
    }

    function listOf(tab) {
        tryVerify(() => findChild(tab.view, "rows") !== null, 5000, "the list shows");
        return findChild(tab.view, "rows");
    }

    // The card of row `index`, once its series is in.
    function cardOf(tab, index) {
        const list = listOf(tab);
        tryVerify(() => list.itemAtIndex(index) && findChild(list.itemAtIndex(index), "seriesTitle"), 5000);
        return findChild(list.itemAtIndex(index), "seriesTitle").parent;
    }

    function toggle(card) {
        mouseClick(findChild(card, "seriesTitle"));
    }

    function shownEpisodes(card) {
        const episodes = findChild(card, "episodes");
        const shown = [];
        for (let i = 0; i < episodes.children.length; ++i) {
            const child = episodes.children[i];
            if (child.name !== undefined)
                shown.push(child.name);
        }
        return shown;
    }

    function sentSince(before, field, names) {
        return Answers.sentCount(Catalogue.sentOperations().slice(before), field, names);
    }

    function pressLoadMore(card) {
        const button = findChild(card, "loadMore");
        verify(button, "Load More is there");
        mouseClick(button);
    }

    function test_sevenEpisodesInBatchesOfThree() {
        const catalogue = serve(1);
        const episodes = catalogue.episodes[catalogue.names[0]];
        const card = cardOf(makeTab());
        compare(shownEpisodes(card), [], "a card starts closed");
        toggle(card);
        compare(shownEpisodes(card), episodes.slice(0, 3));
        verify(findChild(card, "loadMore"));
        for (const shown of [6, 7]) {
            pressLoadMore(card);
            verify(findChild(card, "loadMoreSpinner"), "a spinner during the pause");
            tryVerify(() => !findChild(card, "loadMore"), 1000, "the button gives way to the spinner");
            Clock.advance(1999);
            verify(findChild(card, "loadMoreSpinner"), "still pausing after 1999 ms");
            Clock.advance(1);
            compare(shownEpisodes(card), episodes.slice(0, shown));
        }
        tryVerify(() => !findChild(card, "loadMore") && !findChild(card, "loadMoreSpinner"), 1000,
                  "no button once every episode shows");
    }

    function test_fewEpisodesShowWithoutButton_data() {
        return [{ tag: "three", count: 3 }, { tag: "one", count: 1 }, { tag: "none", count: 0 }];
    }

    function test_fewEpisodesShowWithoutButton(data) {
        const catalogue = serve(1, () => data.count);
        const card = cardOf(makeTab());
        toggle(card);
        compare(shownEpisodes(card), catalogue.episodes[catalogue.names[0]]);
        verify(!findChild(card, "loadMore"));
    }

    function test_aClosedCardKeepsItsCount() {
        const catalogue = serve(1);
        const episodes = catalogue.episodes[catalogue.names[0]];
        const card = cardOf(makeTab());
        toggle(card);
        pressLoadMore(card);
        Clock.advance(2000);
        compare(shownEpisodes(card).length, 6);
        toggle(card);
        compare(shownEpisodes(card), [], "closing discards the episodes");
        toggle(card);
        compare(shownEpisodes(card), episodes.slice(0, 6));
    }

    function test_aPauseRunningWhenTheCardClosesStillEnds() {
        const catalogue = serve(1);
        const card = cardOf(makeTab());
        toggle(card);
        pressLoadMore(card);
        toggle(card);
        Clock.advance(2000);
        toggle(card);
        compare(shownEpisodes(card).length, 6);
        verify(findChild(card, "loadMore"), "the button, not the spinner");
    }

    function test_aPauseOutlivingItsTabDoesNothing() {
        serve(1);
        const tab = makeTab();
        const card = cardOf(tab);
        toggle(card);
        pressLoadMore(card);
        const pending = Clock.pendingCount();
        tab.destroy();
        tryVerify(() => Clock.pendingCount() === pending - 1, 2000, "the pause ends with its card");
        Clock.advance(2000);
    }

    function test_rebuildsNeverAskForABuiltEpisodeAgain() {
        const before = Catalogue.sentOperations().length;
        const catalogue = serve(1);
        const episodes = catalogue.episodes[catalogue.names[0]];
        const card = cardOf(makeTab());
        toggle(card);
        tryVerify(() => sentSince(before, "movieseries", episodes) === 3, 5000);
        pressLoadMore(card);
        wait(50);
        compare(sentSince(before, "movieseries", episodes), 3, "the pause sends nothing");
        Clock.advance(2000);
        tryVerify(() => sentSince(before, "movieseries", episodes) === 6, 5000);
        wait(50);
        for (const name of episodes.slice(0, 6))
            compare(sentSince(before, "movieseries", [name]), 1, name);
        compare(sentSince(before, "series", catalogue.names), 1);
    }

    function test_episodesShowTheirOwnOutcome() {
        const catalogue = serve(1, () => 3, name => {
            if (name.endsWith("episode 1"))
                return Answers.data({ movieseries: null });
            if (name.endsWith("episode 2"))
                return { status: 200, body: '{"errors":[{"message":"episode offline"}]}' };
            return undefined;
        });
        const card = cardOf(makeTab());
        toggle(card);
        const episodes = findChild(card, "episodes");
        verify(findChild(episodes, "episodeSpinner"), "a spinner while loading");
        tryVerify(() => findChild(episodes, "episodeUnavailable") !== null, 5000);
        tryVerify(() => findChild(episodes, "episodeError") !== null, 5000);
        verify(findChild(episodes, "episodeError").text.indexOf("episode offline") >= 0);
        tryVerify(() => findChild(episodes, "movieCard") !== null, 5000);
    }

    // The list grows within 50 pixels of its end.
    function test_theBandIsFiftyPixels_data() {
        return [
            { tag: "50 from the end", d: 50, visible: 8 },
            { tag: "50.01 from the end", d: 50.01, visible: 4 },
        ];
    }

    function test_theBandIsFiftyPixels(data) {
        serve(10);
        const tab = makeTab(20);
        const list = listOf(tab);
        tryCompare(list, "count", 4);
        tryVerify(() => [0, 1, 2, 3].every(i => list.itemAtIndex(i) && findChild(list.itemAtIndex(i), "seriesTitle")),
                  5000, "every row shows its card");
        list.forceLayout();
        waitForItemPolished(list);
        verify(list.contentHeight > list.height + 60, "the rows overfill the view");
        const end = Math.max(list.originY - list.topMargin, list.originY + list.contentHeight + list.bottomMargin - list.height);
        list.contentY = end - data.d;
        compare(tab.view.listState._visibleCount, data.visible);
    }

    function test_growingStopsAtTheNames() {
        serve(10);
        const tab = makeTab(20);
        const list = listOf(tab);
        for (const rows of [8, 10, 10]) {
            tryVerify(() => list.contentHeight > list.height + 60, 5000);
            list.contentY = list.originY + list.contentHeight - list.height;
            tryCompare(list, "count", rows);
            waitForItemPolished(list);
        }
    }
}
