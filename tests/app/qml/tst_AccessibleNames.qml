import QtQuick
import QtQuick.Controls
import QtTest
import Tessarine
import TessarineTest
import "catalogue.js" as Answers

// What a screen reader is told on each screen: every visible control, picture and keyboard stop in the
// window has a role and (but for containers) a name, every text is heard, and the names are the ones a user
// hears.
TestCase {
    id: testCase

    name: "AccessibleNames"
    when: windowShown
    visible: true
    width: 480
    height: 800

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

        CatalogueTab {
            width: parent.width
            height: parent.height
        }
    }

    property int catalogues: 0

    function init() {
        Clock.advance(60000);
    }

    function cleanup() {
        Catalogue.releaseEveryHeld();
    }

    function child(parent, name) {
        const found = findChild(parent, name);
        verify(found, name);
        return found;
    }

    function makeTab(content) {
        const made = createTemporaryObject(tabComponent, testCase, { content: content,
                                                                     client: Catalogue.newClient(testCase) });
        verify(made);
        return made;
    }

    // Checks the whole window: nothing a screen reader meets lacks its role or name, and each of `expected`
    // ([role, name]) is there.
    function checkWindow(expected) {
        const items = Array.from(Accessibility.items(testCase.Window.window));
        const missing = items.filter(entry => entry.missing)
                             .map(entry => entry.item + " '" + entry.item.objectName + "' role " + entry.role
                                  + " name '" + entry.name + "'");
        compare(missing, [], "every control and picture has a role and a name");
        const heard = items.map(entry => entry.role + ":" + entry.name);
        expected.forEach(([role, name]) => verify(heard.indexOf(role + ":" + name) >= 0,
                                                  role + ":" + name + " among " + JSON.stringify(heard)));
        return items;
    }

    function serveMovies(names) {
        Catalogue.respondWith((query, variables) => Answers.rootField(query) === "allMovieNames"
                              ? Answers.data({ allMovieNames: names })
                              : Answers.data({ movie: Object.assign(Answers.movie(variables.movieName),
                                                                    { img_data: ["a11y-1", "a11y-2"] }) }));
    }

    function firstCard(made) {
        tryVerify(() => findChild(made.view, "movieCard") !== null, 5000, "a card shows");
        const card = findChild(made.view, "movieCard");
        tryCompare(child(card, "cardPicture"), "status", NetworkPicture.Ready, 5000);
        return card;
    }

    function test_theOutdatedScreen() {
        createTemporaryObject(outdatedComponent, testCase);
        checkWindow([[Accessible.Button, "Update Now"], [Accessible.Graphic, "App outdated"]]);
    }

    function test_theAppBarTheTabsAndTheGreeting() {
        createTemporaryObject(screenComponent, testCase);
        SignIn.greet({ name: "Ada", email: "ada@example.test", picture: String(Pictures.base) + "avatar-ada/" });
        checkWindow([[Accessible.Button, "Search"], [Accessible.PageTab, "System"], [Accessible.PageTab, "Movies"],
                     [Accessible.PageTab, "Series"], [Accessible.PageTab, "Pro"],
                     [Accessible.Graphic, "Picture of Ada"], [Accessible.StaticText, "Ada"]]);
    }

    function test_theSearchViewWithItsRows() {
        const screen = createTemporaryObject(screenComponent, testCase);
        mouseClick(child(screen, "searchButton"));
        const search = screen.body.item;
        mouseClick(child(search, "searchField"));
        tryVerify(() => search.viewOpen && search.suggestionList.count === 5, 2000);
        tryCompare(child(search, "searchView"), "opened", true, 2000, "faded in");
        const rows = [0, 1, 2, 3, 4].map(index => [Accessible.ListItem, search.suggestionList.itemAtIndex(index).text]);
        checkWindow([[Accessible.EditableText, "Search"]].concat(rows));
    }

    function test_theSystemTab_data() {
        return [
            { tag: "loading", answer: { stall: true }, expected: [[Accessible.Indicator, "Loading"]] },
            { tag: "data", answer: '{"data":{"__typename":"Query","totalsize":1234,"version":"v3.0.0"}}',
              expected: [[Accessible.Graphic, "Background picture 1 of 4"], [Accessible.StaticText, "Tessarine"]] },
        ];
    }

    function test_theSystemTab(data) {
        Catalogue.respondWith(() => data.answer);
        const made = makeTab(systemTab);
        if (data.answer.stall === undefined)
            tryVerify(() => child(made.view, "content").visible, 5000, "the data shows");
        checkWindow(data.expected);
    }

    function test_theMoviesTabWhileItAsksForTheNames() {
        Catalogue.respondWith(() => ({ stall: true }));
        const made = makeTab(moviesTab);
        tryVerify(() => findChild(made.view, "accessing") !== null, 5000);
        checkWindow([[Accessible.Indicator, "Loading"]]);
    }

    function test_aCardAndAPictureStillLoading() {
        const title = "a11y card " + (++catalogues);
        Pictures.stall("a11y-slow");
        Catalogue.respondWith((query, variables) => Answers.rootField(query) === "allMovieNames"
                              ? Answers.data({ allMovieNames: [title] })
                              : Answers.data({ movie: Object.assign(Answers.movie(variables.movieName),
                                                                    { img_data: ["a11y-slow"] }) }));
        const made = makeTab(moviesTab);
        tryVerify(() => findChild(made.view, "movieCard") !== null, 5000);
        tryVerify(() => Pictures.requestsFor("a11y-slow") === 1, 5000);
        checkWindow([[Accessible.Button, title], [Accessible.Graphic, "Poster of " + title],
                     [Accessible.Indicator, "Loading"]]);
        Pictures.releaseStalled();
    }

    function test_theOverlayAndTheFullScreenPicture() {
        const title = "a11y overlay " + (++catalogues);
        serveMovies([title]);
        const card = firstCard(makeTab(moviesTab));
        mouseClick(child(card, "title"));
        const overlay = child(card.Overlay.overlay, "detailsOverlay");
        tryCompare(overlay, "opened", true, 5000);
        const carousel = child(overlay.contentItem, "carousel");
        for (let page = 0; page < carousel.pageCount; ++page)
            tryCompare(child(carousel, "page" + page), "status", NetworkPicture.Ready, 5000);
        const items = checkWindow([[Accessible.Button, "Get Movie"], [Accessible.Button, "Telegram"],
                                   [Accessible.Button, "Report"], [Accessible.Graphic, "Picture 1 of 2"],
                                   [Accessible.Graphic, "Picture 2 of 2"]]);
        const carouselEntry = items.find(entry => entry.item === carousel);
        compare(carouselEntry.name, "Picture " + (carousel.currentIndex % 2 + 1) + " of 2", "the centre page");

        carousel.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Return);
        const view = child(overlay.parent, "fullScreenView");
        tryCompare(view, "opened", true, 2000);
        tryCompare(child(view.contentItem, "picture"), "status", NetworkPicture.Ready, 5000);
        checkWindow([[Accessible.Graphic, "Poster of " + title]]);
        view.close();
        tryVerify(() => !findChild(overlay.parent, "fullScreenView"), 2000);
        overlay.close();
        tryVerify(() => !findChild(card.Overlay.overlay, "detailsOverlay"), 2000);
    }

    function test_anOpenSeries() {
        const name = "a11y series " + (++catalogues);
        Catalogue.respondWith((query, variables) => {
            switch (Answers.rootField(query)) {
            case "allSeriesNames":
                return Answers.data({ allSeriesNames: [name] });
            case "series":
                return Answers.data({ series: Answers.series(name, Answers.names(name + " episode", 4)) });
            default:
                return Answers.data({ movieseries: Answers.movie(variables.movieName) });
            }
        });
        const made = makeTab(seriesTab);
        tryVerify(() => findChild(made.view, "seriesTitle") !== null, 5000);
        mouseClick(child(made.view, "seriesTitle"));
        tryVerify(() => findChild(made.view, "loadMore") !== null, 5000);
        checkWindow([[Accessible.Button, name], [Accessible.Button, "Load More"]]);
    }

    function test_theSignInButtons() {
        makeTab(loginTab);
        checkWindow(Array.of("Login with Google", "Login with Telegram", "Login with Github", "Login with AWS")
                    .map(label => [Accessible.Button, label]));
    }
}
