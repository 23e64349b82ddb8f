import QtQuick
import QtQuick.Controls
import QtTest
import Tessarine
import TessarineTest
import "catalogue.js" as Answers

// Every screen without a mouse: key events only, checking where the focus is after each and that a key
// on a stop changes the state as a click on it does.
TestCase {
    id: testCase

    name: "KeyboardWalk"
    when: windowShown
    visible: true
    width: 480
    height: 800

    readonly property var pressKeys: [Qt.Key_Return, Qt.Key_Enter, Qt.Key_Space]

    Component {
        id: outdatedComponent

        OutdatedApplication {
            width: parent.width
            height: parent.height
        }
    }

    Component {
        id: screenComponent

        MovieListScreen {
            width: parent.width
            height: parent.height
        }
    }

    Component {
        id: systemTab

        SystemInfo {}
    }

    Component {
        id: moviesTab

        MovieListView {}
    }

    Component {
        id: seriesTab

        SeriesListView {}
    }

    Component {
        id: loginTab

        Login {}
    }

    Component {
        id: tabComponent

        CatalogueTab {}
    }

    Component {
        id: spyComponent

        SignalSpy {}
    }

    property int catalogues: 0

    // A greeting left from an earlier test has had its time, and keys reach the window.
    function init() {
        Clock.advance(60000);
        tryVerify(() => testCase.Window.window.active, 5000, "the window has the keyboard");
    }

    function focused() {
        return testCase.Window.activeFocusItem;
    }

    function child(parent, name) {
        const found = findChild(parent, name);
        verify(found, name);
        return found;
    }

    function tab() {
        keyClick(Qt.Key_Tab);
    }

    function backtab() {
        keyClick(Qt.Key_Backtab, Qt.ShiftModifier);
    }

    // Tabs forward (or back) through `stops`, checking each takes the focus in turn (a stop that is a focus
    // scope, as the carousel, passes it on to its current child).
    function walk(stops, back) {
        stops.forEach((stop, index) => {
            back ? backtab() : tab();
            verify(stop.activeFocus, "stop " + index + ": " + stop + " has the focus, not " + focused());
        });
    }

    // Presses `key` until `stillOpen()` is false: the offscreen platform now and then hands the focus window
    // over late after a popup closes, and a key sent meanwhile goes nowhere.
    function closeWith(key, stillOpen) {
        for (let attempt = 0; attempt < 3 && stillOpen(); ++attempt) {
            keyClick(key);
            for (let waited = 0; waited < 1000 && stillOpen(); waited += 50)
                wait(50);
        }
        verify(!stillOpen(), "closed");
    }

    function makeTab(content, height) {
        const made = createTemporaryObject(tabComponent, testCase, {
            width: testCase.width, height: height || testCase.height, content: content,
            client: Catalogue.newClient(testCase) });
        verify(made);
        return made;
    }

    function rowsOf(made) {
        tryVerify(() => findChild(made.view, "rows") !== null, 5000, "the list shows");
        return findChild(made.view, "rows");
    }

    // A catalogue of `count` movies whose names no earlier test used; with `episodes`, of `count` series of
    // that many episodes each instead.
    function serve(count, episodes) {
        const prefix = "keyboard " + (++catalogues);
        const names = Answers.names(prefix + (episodes ? " series" : " movie"), count);
        Catalogue.respondWith((query, variables) => {
            switch (Answers.rootField(query)) {
            case "allMovieNames":
                return Answers.data({ allMovieNames: names });
            case "allSeriesNames":
                return Answers.data({ allSeriesNames: names });
            case "series":
                const children = Answers.names(variables.seriesName + " episode", episodes);
                return Answers.data({ series: Answers.series(variables.seriesName, children) });
            case "movieseries":
                return Answers.data({ movieseries: Answers.movie(variables.movieName) });
            default:
                return Answers.data({ movie: Answers.movie(variables.movieName) });
            }
        });
        return names;
    }

    // The card of the movie in row `index`, once it shows.
    function movieCard(list, index) {
        tryVerify(() => list.itemAtIndex(index) && findChild(list.itemAtIndex(index), "movieCard"), 5000,
                  "card " + index);
        return findChild(list.itemAtIndex(index), "movieCard");
    }

    function liesInView(list, item) {
        const top = item.mapToItem(list, 0, 0).y;
        return top >= -0.5 && top + item.height <= list.height + 0.5;
    }

    function test_theOutdatedScreensOneButton() {
        const screen = createTemporaryObject(outdatedComponent, testCase);
        const update = child(screen, "updateNow");
        const spy = createTemporaryObject(spyComponent, testCase, { target: screen, signalName: "updateRequested" });
        tab();
        compare(focused(), update);
        verify(update.visualFocus, "the focus shows");
        tab();
        compare(focused(), update, "the only stop");
        pressKeys.forEach((key, index) => {
            keyClick(key);
            compare(spy.count, index + 1, "key " + key);
        });
    }

    function test_theAppBarAndTheTabs() {
        const screen = createTemporaryObject(screenComponent, testCase);
        const stops = ["searchButton", "tabSystem", "tabMovies", "tabSeries", "tabPro"]
                      .map(name => child(screen, name));
        walk(stops);
        tab();
        compare(focused(), stops[0], "round again");
        walk(stops.slice(1).reverse().concat([stops[0]]), true);
        verify(stops[0].visualFocus);

        // The tabs as clicks on them would: Pro, Series, Movies.
        [[Qt.Key_Return, 4, 3, "loginView"], [Qt.Key_Enter, 3, 2, "seriesListView"],
         [Qt.Key_Space, 2, 1, "movieListView"]].forEach(([key, stop, selected, view]) => {
            stops[stop].forceActiveFocus(Qt.TabFocusReason);
            keyClick(key);
            compare(screen.screenState._selectedIndex, selected);
            compare(screen.body.item.objectName, view);
        });
    }

    function test_theSearchViewAndItsRows() {
        const screen = createTemporaryObject(screenComponent, testCase);
        const searchButton = child(screen, "searchButton");
        tab();
        compare(focused(), searchButton);
        keyClick(Qt.Key_Return);
        verify(screen.screenState._isSearching);
        const search = screen.body.item;
        compare(search.objectName, "searchView");
        const field = child(search, "searchField");
        const outline = child(search, "searchFocus");
        mouseClick(field);
        verify(field.activeFocus);
        verify(!outline.visible, "a tap shows no focus outline");
        closeWith(Qt.Key_Escape, () => search.viewOpen);
        searchButton.forceActiveFocus(Qt.TabFocusReason);
        walk(["tabSystem", "tabMovies", "tabSeries", "tabPro"].map(name => child(screen, name)).concat([field]));
        verify(outline.visible, "the field's keyboard focus shows");

        keyClick(Qt.Key_M);
        tryVerify(() => search.viewOpen && search.suggestionList.count === 5, 2000, "the rows show");
        const rows = [0, 1, 2, 3, 4].map(index => search.suggestionList.itemAtIndex(index));
        walk(rows);
        walk([rows[3], rows[2], rows[1], rows[0], field], true);
        // Down and Up move through the rows as Tab and Shift+Tab do, Down no further than the last.
        for (const [key, stop] of [[Qt.Key_Down, rows[0]], [Qt.Key_Down, rows[1]], [Qt.Key_Up, rows[0]],
                                   [Qt.Key_Up, field], [Qt.Key_Down, rows[0]]]) {
            keyClick(key);
            verify(stop.activeFocus, `${stop} has the focus, not ${focused()}`);
        }
        rows[4].forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Down);
        verify(rows[4].activeFocus, "the last row keeps the focus");
        rows[0].forceActiveFocus(Qt.TabFocusReason);
        walk([rows[1]]);
        // Enter chooses the row as a click does, and the field has the focus again.
        const chosen = rows[1].text;
        keyClick(Qt.Key_Enter);
        compare(search.text, chosen);
        tryVerify(() => !search.viewOpen, 2000, "the view closed");
        tryCompare(field, "activeFocus", true, 2000);

        // Past the last row the focus goes on from the field, the last stop, round to the search button.
        keyClick(Qt.Key_A);
        tryVerify(() => search.viewOpen, 2000);
        walk(rows);
        walk([searchButton]);
        tryVerify(() => !search.viewOpen, 2000, "the view closed behind the focus");

        // Escape closes the open view first, then the search view, leaving the focus on the search button.
        field.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_B);
        tryVerify(() => search.viewOpen, 2000);
        closeWith(Qt.Key_Escape, () => search.viewOpen);
        verify(screen.screenState._isSearching, "the first Escape only closed the rows");
        compare(focused(), field);
        closeWith(Qt.Key_Escape, () => screen.screenState._isSearching);
        compare(screen.body.item.objectName, "systemView");
        compare(focused(), searchButton);
        verify(searchButton.visualFocus);
    }

    // The arrows change the picture as swipes do: Right as a swipe to the left, Left as one to the right.
    function test_theSystemTabsPictures() {
        Catalogue.respondWith(() => '{"data":{"__typename":"Query","totalsize":1234,"version":"v3.0.0"}}');
        const made = makeTab(systemTab);
        const content = child(made.view, "content");
        tryVerify(() => content.visible, 5000, "the data shows");
        const systemState = made.view.systemState;
        tab();
        compare(focused(), content);
        verify(child(content, "focusOutline").visible);
        keyClick(Qt.Key_Right);
        compare(systemState.asset, "assets/asset4.png");
        keyClick(Qt.Key_Left);
        keyClick(Qt.Key_Left);
        compare(systemState.asset, "assets/car3.jpg");
    }

    // The list starts with four rows, more than the view holds; the focus reaching the fourth scrolls it to its
    // end, which grows it.
    function test_cardsComeIntoViewAsTheFocusReachesThem() {
        const names = serve(8);
        const made = makeTab(moviesTab, 200);
        findChild(made.view, "growingList").preparedBeyondView = 100000;
        const list = rowsOf(made);
        const cards = [];
        names.forEach((name, index) => {
            const card = movieCard(list, index);
            cards.push(card);
            tab();
            compare(focused(), card, "card " + index);
            verify(child(card, "focusOutline").visible);
            tryVerify(() => liesInView(list, card), 2000, "card " + index + " in view");
        });
        verify(list.contentY > 0);
        cards.slice(0, -1).reverse().forEach((card, index) => {
            backtab();
            compare(focused(), card);
            tryVerify(() => liesInView(list, card), 2000, "back in view");
        });
        verify(!child(cards[1], "focusOutline").visible, "the outline leaves with the focus");
    }

    // The click itself is the last row: it opens the same overlay, and leaves the card without focus or outline.
    function test_aCardOpensItsOverlayAsAClickDoes_data() {
        return pressKeys.map(key => ({ tag: "key " + key, key: key })).concat([{ tag: "click" }]);
    }

    function test_aCardOpensItsOverlayAsAClickDoes(data) {
        const names = serve(2);
        const list = rowsOf(makeTab(moviesTab));
        const card = movieCard(list, 1);
        if (data.key) {
            card.forceActiveFocus(Qt.TabFocusReason);
            keyClick(data.key);
        } else {
            mouseClick(child(card, "title"));
        }
        const overlay = child(card.Overlay.overlay, "detailsOverlay");
        tryCompare(overlay, "opened", true, 5000);
        compare(overlay.title, names[1]);
        compare(overlay.pictureList, card.cardState.pictureList);
        closeWith(Qt.Key_Escape, () => findChild(card.Overlay.overlay, "detailsOverlay") !== null);
        if (data.key)
            tryCompare(card, "activeFocus", true, 2000, "the focus is back on the card");
        else
            verify(!card.activeFocus);
        compare(child(card, "focusOutline").visible, card.activeFocus);
    }

    function test_theOverlayFromTheKeyboard() {
        serve(1);
        const list = rowsOf(makeTab(moviesTab));
        const card = movieCard(list, 0);
        tab();
        compare(focused(), card);
        keyClick(Qt.Key_Return);
        const overlay = child(card.Overlay.overlay, "detailsOverlay");
        tryCompare(overlay, "opened", true, 5000);
        const content = overlay.contentItem;
        const stops = ["carousel", "getMovieButton", "telegramButton", "reportButton"]
                      .map(name => child(content, name));
        walk(stops);
        walk([stops[0]]);
        walk(stops.slice().reverse(), true);
        verify(child(stops[0], "focusOutline").visible);
        tab();
        verify(stops[1].visualFocus);

        // The arrows turn the carousel wherever the focus is in the overlay.
        const carousel = stops[0];
        const start = carousel.currentIndex;
        Clock.advance(2000);
        keyClick(Qt.Key_Right);
        tryCompare(carousel, "currentIndex", (start + 1) % carousel.pageCount, 2000);
        tryVerify(() => Math.abs(carousel.offset - Math.round(carousel.offset)) < 0.001, 2000, "at rest");
        // A turn by hand starts the 4 s count again: no automatic turn 2.5 s after it, one 4 s after it. A tick
        // that turns a page emits `advance` inside Clock.advance(), so the count shows it at once.
        const turns = createTemporaryObject(spyComponent, testCase,
                                            { target: carousel.carouselState, signalName: "advance" });
        Clock.advance(2500);
        compare(turns.count, 0, "no automatic turn 2.5 s after the turn by hand");
        compare(carousel.currentIndex, (start + 1) % carousel.pageCount);
        Clock.advance(1500);
        compare(turns.count, 1);
        tryCompare(carousel, "currentIndex", (start + 2) % carousel.pageCount, 2000);
        tryVerify(() => Math.abs(carousel.offset - Math.round(carousel.offset)) < 0.001, 2000, "at rest");
        carousel.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Left);
        tryCompare(carousel, "currentIndex", (start + 1) % carousel.pageCount, 2000);
        tryVerify(() => Math.abs(carousel.offset - Math.round(carousel.offset)) < 0.001, 2000, "at rest");

        // Enter on the carousel shows its centre page full screen; Escape closes that, then the overlay.
        verify(child(carousel, "focusOutline").visible);
        keyClick(Qt.Key_Enter);
        const view = child(overlay.parent, "fullScreenView");
        tryCompare(view, "opened", true, 2000);
        compare(view.source, carousel.carouselState.pictureAt(carousel.currentIndex));
        closeWith(Qt.Key_Escape, () => findChild(overlay.parent, "fullScreenView") !== null);
        verify(overlay.opened, "the overlay stays");
        tryCompare(carousel, "activeFocus", true, 2000);
        closeWith(Qt.Key_Escape, () => findChild(card.Overlay.overlay, "detailsOverlay") !== null);
        tryCompare(card, "activeFocus", true, 2000);
    }

    function test_reportFromTheKeyboard() {
        Catalogue.respondWith((query, variables) => {
            switch (Answers.rootField(query)) {
            case "allMovieNames":
                return Answers.data({ allMovieNames: ["keyboard report"] });
            case "movie":
                return Answers.data({ movie: Answers.movie(variables.movieName) });
            default:
                return '{"data":{"report":{"__typename":"Report","is_reported":1}}}';
            }
        });
        const list = rowsOf(makeTab(moviesTab));
        const card = movieCard(list, 0);
        card.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Space);
        const overlay = child(card.Overlay.overlay, "detailsOverlay");
        tryCompare(overlay, "opened", true, 5000);
        const report = child(overlay.contentItem, "reportButton");
        walk([child(overlay.contentItem, "carousel"), child(overlay.contentItem, "getMovieButton"),
              child(overlay.contentItem, "telegramButton"), report]);
        keyClick(Qt.Key_Space);
        tryCompare(card.cardState, "_reported", true, 5000);
        compare(report.text, "Reported");
        closeWith(Qt.Key_Escape, () => findChild(card.Overlay.overlay, "detailsOverlay") !== null);
    }

    function test_aSeriesOpensAndLoadsMoreFromTheKeyboard() {
        serve(1, 5);
        const list = rowsOf(makeTab(seriesTab));
        tryVerify(() => list.itemAtIndex(0) && findChild(list.itemAtIndex(0), "seriesTitle"), 5000);
        const title = findChild(list.itemAtIndex(0), "seriesTitle");
        const seriesCard = title.parent;
        tab();
        compare(focused(), title);
        keyClick(Qt.Key_Return);
        verify(seriesCard.cardState._isExpanded, "opened as a tap opens it");

        const episodeCards = () => {
            const cards = [];
            const episodes = child(seriesCard, "episodes");
            for (let i = 0; i < episodes.children.length; ++i) {
                const card = findChild(episodes.children[i], "movieCard");
                if (card)
                    cards.push(card);
            }
            return cards;
        };
        tryVerify(() => episodeCards().length === 3, 5000, "three episodes");
        const loadMore = child(seriesCard, "loadMore");
        walk(episodeCards().concat([loadMore]));
        keyClick(Qt.Key_Enter);
        verify(seriesCard.cardState._isLoadingMore, "the pause runs as after a click");
        Clock.advance(2000);
        tryVerify(() => episodeCards().length === 5, 5000, "two more");
        verify(!findChild(seriesCard, "loadMore"), "none remain");

        title.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Space);
        verify(!seriesCard.cardState._isExpanded, "closed again");
    }

    function test_everySignInButtonFromTheKeyboard() {
        const made = createTemporaryObject(tabComponent, testCase, {
            width: testCase.width, height: 300, content: loginTab });
        const labels = ["Login with Google", "Login with Telegram", "Login with Github", "Login with AWS"];
        const buttons = labels.map(label => child(made.view, label));
        walk(buttons);
        verify(buttons[3].mapToItem(made.view, 0, 0).y + buttons[3].height <= made.view.height,
               "the last button was brought into view");
        [Qt.Key_Return, Qt.Key_Enter, Qt.Key_Space].forEach(key => {
            const asked = SignIn.permissionRequests;
            keyClick(key);
            tryCompare(SignIn, "permissionRequests", asked + 1, 2000);
        });
        walk(buttons.slice(0, 3).reverse(), true);
    }

    // A focused control shows whole, its outline too: neither the next button nor the tab bar's edge covers it.
    function test_aFocusedButtonShowsItsWholeOutline() {
        const made = createTemporaryObject(tabComponent, testCase, {
            width: testCase.width, height: 400, content: loginTab });
        const first = child(made.view, "Login with Google");
        tab();
        verify(first.activeFocus);
        waitForRendering(first);
        // The outline's line just below the button, where the next one begins.
        const below = first.mapToItem(testCase, first.width / 2, first.height + 2);
        const drawn = grabImage(testCase).pixel(below.x, below.y);
        verify(Qt.colorEqual(drawn, "white"), `${drawn} drawn below the focused button`);
    }

    function test_aFocusedTitleShowsWholeAtTheListsEnds() {
        const names = serve(12, 3);
        const list = rowsOf(makeTab(seriesTab, 200));
        const titleOf = index => list.itemAtIndex(index) && findChild(list.itemAtIndex(index), "seriesTitle");
        tryVerify(() => titleOf(0), 5000);
        const outlineInView = (title, what) => {
            waitForItemPolished(list);
            const outline = child(title, "focusOutline");
            const top = outline.mapToItem(list, 0, 0).y;
            verify(outline.visible && top >= 0 && top + outline.height <= list.height, `${what}: the outline lies in view (${top})`);
        };
        tab();
        compare(focused(), titleOf(0));
        outlineInView(titleOf(0), "the first title");

        for (let step = 0; step < 10 && list.count < names.length; ++step) {
            list.positionViewAtEnd();
            waitForItemPolished(list);
        }
        tryVerify(() => titleOf(names.length - 1), 5000, "every series is in the list");
        const last = titleOf(names.length - 1);
        list.positionViewAtBeginning();
        last.forceActiveFocus(Qt.TabFocusReason);
        outlineInView(last, "the last title");
    }
}
