import QtQuick
import QtQuick.Controls.Material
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
        id: tabComponent

        CatalogueTab {
            content: Component {
                SeriesListView {}
            }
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

    // A click lands where the last frame showed the title: the card is laid out first, as a frame would.
    function toggle(card) {
        waitForItemPolished(findChild(card, "episodes"));
        waitForItemPolished(card);
        mouseClick(findChild(card, "seriesTitle"));
    }

    function episodeViews(card) {
        return Array.from(findChild(card, "episodes").children).filter(child => child.name !== undefined);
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
        return Answers.sentCount(Array.from(Catalogue.sentOperations()).slice(before), field, names);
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

    // What a series card takes from its entry: a text `series_name`, else the row's own name; of the episode list,
    // the text items in order.
    function test_whatACardTakesFromItsEntry() {
        const catalogue = serve(2);
        const entries = [
            { series_name: "Tides, the Whole Run", moviename_ref: { children: ["one", "two"] } },
            { series_name: 12, moviename_ref: { children: ["one", 7, null, true, "three"] } },
        ];
        Catalogue.respondWith((query, variables) => {
            switch (Answers.rootField(query)) {
            case "allSeriesNames":
                return Answers.data({ allSeriesNames: catalogue.names });
            case "series":
                return Answers.data({ series: Object.assign({ __typename: "Series" },
                                                            entries[catalogue.names.indexOf(variables.seriesName)]) });
            default:
                return Answers.data({ movieseries: Answers.movie(variables.movieName) });
            }
        });
        const tab = makeTab();
        compare(cardOf(tab, 0).seriesName, "Tides, the Whole Run");
        const card = cardOf(tab, 1);
        compare(card.seriesName, catalogue.names[1]);
        toggle(card);
        compare(shownEpisodes(card), ["one", "three"]);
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
        const made = Catalogue.madeCount;
        pressLoadMore(card);
        Clock.flush();
        compare(Catalogue.madeCount, made, "the pause sends nothing");
        Clock.advance(2000);
        tryVerify(() => sentSince(before, "movieseries", episodes) === 6, 5000);
        Clock.flush();
        compare(Catalogue.madeCount, made + 3, "only the three new episodes ask");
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

    // Waits until every row shows its card and the list's extent has stopped changing: a row shrinks from
    // "Fetching the Movie" to its card's title, and a list at its end follows that, which is a scroll there.
    function settle(list) {
        tryVerify(() => {
            for (let i = 0; i < list.count; ++i) {
                if (!list.itemAtIndex(i) || !findChild(list.itemAtIndex(i), "seriesTitle"))
                    return false;
            }
            return true;
        }, 5000, "every row shows its card");
        let extent = -1;
        tryVerify(() => {
            list.forceLayout();
            const stable = list.contentHeight === extent;
            extent = list.contentHeight;
            return stable;
        }, 5000, "the list's extent settles");
        waitForItemPolished(list);
    }

    function test_growingStopsAtTheNames() {
        serve(10);
        const tab = makeTab(20);
        const list = listOf(tab);
        for (const rows of [8, 10, 10]) {
            settle(list);
            list.contentY = list.originY + list.contentHeight - list.height;
            tryCompare(list, "count", rows);
        }
    }

    // Closed cards are one line high: in any window the list grows until it fills its view or shows every name.
    function test_shortRowsGrowTheListToFillItsView_data() {
        return [
            { tag: "360x640", width: 360, height: 640, names: 10, rows: 10 },
            { tag: "1920x1080", width: 1920, height: 1080, names: 10, rows: 10 },
            { tag: "1920x1080, 100 names", width: 1920, height: 1080, names: 100 },
        ];
    }

    function test_shortRowsGrowTheListToFillItsView(data) {
        serve(data.names);
        const tab = createTemporaryObject(tabComponent, testCase, {
            width: data.width, height: data.height, client: Catalogue.newClient(testCase) });
        const list = listOf(tab);
        const done = () => list.count === data.names || list.contentHeight >= list.height;
        for (let round = 0; round < 40 && !done(); ++round) {
            settle(list);
            if (!done()) {
                const rows = list.count;
                tryVerify(() => list.count > rows, 5000, `a list of ${rows} rows short of its view grows`);
            }
        }
        settle(list);
        verify(done(), `${list.count} rows, ${list.contentHeight} of ${list.height} pixels`);
        if (data.rows !== undefined)
            compare(list.count, data.rows);
        compare(list.count, Math.min(data.names, tab.view.listState._visibleCount));
        // The closed cards are centred, as the movie cards are.
        const title = findChild(list.itemAtIndex(0), "seriesTitle");
        fuzzyCompare(title.mapToItem(list, 0, 0).x + title.width / 2, list.width / 2, 1);
    }

    // "Load More" is a raised button of the style's colour on either backend, and a press darkens it.
    function test_loadMoreIsARaisedButton() {
        serve(1, () => 7, () => Answers.data({ movieseries: null }));
        const card = cardOf(makeTab());
        toggle(card);
        const button = findChild(card, "loadMore");
        verify(button, "Load More is there");
        tryVerify(() => findChild(card, "episodes").children.length > 0 && !findChild(card, "episodeSpinner"), 5000);
        waitForItemPolished(findChild(card, "episodes"));
        waitForRendering(button);
        // In its padding, left of the label.
        const spot = Qt.point(6, button.height / 2);
        const onScreen = button.mapToItem(testCase, spot.x, spot.y);
        // The frame is in device pixels (twice the logical ones at a scale factor of 2), and Qt 6.4 crops it to the
        // item's logical size, so at 2 only the top-left quarter of the window can be read.
        const ratio = Screen.devicePixelRatio;
        if (onScreen.x * ratio >= testCase.width || onScreen.y * ratio >= testCase.height)
            skip("Qt 6.4's grab does not reach the button at this scale factor");
        const colourAt = frame => frame.pixel(onScreen.x * ratio, onScreen.y * ratio);
        const drawn = colourAt(grabImage(testCase));
        verify(button.Material.buttonColor.a > 0, "the style has a colour for it");
        verify(Qt.colorEqual(drawn, button.Material.buttonColor), `${drawn} drawn, ${button.Material.buttonColor} expected`);
        mousePress(button, spot.x, spot.y);
        waitForRendering(button);
        const pressed = colourAt(grabImage(testCase));
        mouseRelease(button, spot.x, spot.y);
        verify(!Qt.colorEqual(pressed, drawn) && pressed.hslLightness < drawn.hslLightness, `${pressed} pressed`);
    }

    // "Load More" below episodes as tall as the window: in the frame where the card grows the rows below it
    // move down, and the episodes the user looked at stay where they were, the new ones appearing below them;
    // the last reveal leaves no room for the button it removed.
    function test_loadMoreKeepsTheViewAndMovesTheRowsBelow() {
        const catalogue = serve(3, () => 6);
        const episodes = catalogue.episodes[catalogue.names[0]];
        for (const episode of episodes)
            Pictures.setPictureSize("poster-" + episode, testCase.width, testCase.height * 3 / 4);
        const tab = makeTab();
        const list = listOf(tab);
        const card = cardOf(tab, 0);
        toggle(card);
        tryVerify(() => findChild(card, "loadMore") && !findChild(card, "episodeSpinner")
                  && episodeViews(card).every(episode => episode.height > testCase.height / 2),
                  5000, "three tall episodes");
        waitForItemPolished(list);
        const button = findChild(card, "loadMore");
        list.contentY = button.mapToItem(list.contentItem, 0, 0).y + button.height + 20 - list.height;
        waitForItemPolished(list);
        const third = episodeViews(card)[2];
        const thirdAt = third.mapToItem(list, 0, 0).y;

        mouseClick(button);
        Clock.advance(2000);
        compare(shownEpisodes(card), episodes.slice(0, 6));
        tryVerify(() => !findChild(card, "episodeSpinner"), 5000, "the new episodes are in");
        waitForItemPolished(findChild(card, "episodes"));
        waitForItemPolished(list);
        compare(third.mapToItem(list, 0, 0).y, thirdAt, "the third episode stays where it was");
        const row = list.itemAtIndex(0);
        verify(!findChild(card, "loadMore"), "every episode shows");
        const episodesHeight = episodeViews(card).reduce((sum, episode) => sum + episode.height, 0);
        compare(findChild(card, "episodes").height, episodesHeight, "nothing below the last episode");
        for (let below = 1; list.itemAtIndex(below); ++below)
            verify(list.itemAtIndex(below).y >= row.y + row.height, `row ${below} lies below the grown card`);

        // Scrolled on to the card's end, the next series follows it at once.
        list.contentY = row.y + row.height - list.height / 2;
        waitForItemPolished(list);
        const next = list.itemAtIndex(1);
        verify(next, "the next row is built");
        compare(next.y, row.y + row.height);
    }
}
