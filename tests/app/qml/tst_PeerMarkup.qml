import QtQuick
import QtQuick.Controls
import QtTest
import Tessarine
import TessarineTest
import "catalogue.js" as Answers

// Whatever a peer sends is shown as the text it is: tags drawn as characters, and no picture a tag names fetched.
TestCase {
    id: testCase

    name: "PeerMarkup"
    when: windowShown
    visible: true
    width: 480
    height: 800

    // Were it read as markup, it would show "Evil b" in bold and fetch the picture "evil" from the loopback CDN.
    readonly property string marker: "Evil <b>b</b>"
    readonly property string markup: '<img src="' + Pictures.base + 'evil/">' + marker + " &amp; co"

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
        id: systemTab

        SystemInfo {}
    }

    Component {
        id: movieTab

        MovieListView {}
    }

    Component {
        id: seriesTab

        SeriesListView {}
    }

    Component {
        id: tabComponent

        CatalogueTab {
            width: parent.width
            height: parent.height
        }
    }

    Component {
        id: greetingComponent

        GreetingSnackBar {
            width: parent.width
        }
    }

    // Every text item under `item` (popups given as roots of their own) whose text holds the marker.
    function textsShowingMarker(item, found) {
        found = found || [];
        if (typeof item.text === "string" && item.textFormat !== undefined && item.text.indexOf(marker) >= 0)
            found.push(item);
        for (let i = 0; i < item.children.length; ++i)
            textsShowingMarker(item.children[i], found);
        return found;
    }

    function checkShownLiterally(roots, expectedCount) {
        let texts = [];
        tryVerify(() => {
            texts = roots().reduce((all, root) => textsShowingMarker(root, all), []);
            return texts.length >= expectedCount;
        }, 5000, "the peer's text reached the screen");
        // A tag read as markup starts its picture's fetch while the text is laid out.
        wait(200);
        compare(Pictures.requestsFor("evil"), 0, "a picture named in a peer's text was fetched");
        for (const text of texts)
            compare(text.textFormat, Text.PlainText, text.objectName + " reads its text as markup");
    }

    function errorAnswer() {
        return JSON.stringify({ errors: [{ message: markup }] });
    }

    function makeTab(content) {
        const tab = createTemporaryObject(tabComponent, testCase, { content: content, client: Catalogue.newClient(testCase) });
        verify(tab);
        return tab;
    }

    function test_movieCardAndOverlay() {
        const holder = createTemporaryObject(cardComponent, testCase);
        holder.card.movieRecord = Records.movie(Object.assign(Answers.movie(markup), { size_mb: markup }));
        checkShownLiterally(() => [holder.card], 1);
        mouseClick(findChild(holder.card, "title"));
        const overlay = findChild(holder.card.Overlay.overlay, "detailsOverlay");
        tryCompare(overlay, "opened", true, 5000);
        checkShownLiterally(() => [overlay.contentItem], 2);
        overlay.close();
    }

    function test_systemTab_data() {
        return [
            { tag: "version", answer: Answers.data({ totalsize: 1, version: markup }) },
            { tag: "error text", answer: errorAnswer() },
        ];
    }

    function test_systemTab(data) {
        Catalogue.answer(200, data.answer);
        const tab = makeTab(systemTab);
        checkShownLiterally(() => [tab], 1);
    }

    function test_movieList_data() {
        return [
            { tag: "titles", respond: (query, variables) => Answers.rootField(query) === "allMovieNames"
                ? Answers.data({ allMovieNames: [markup] }) : Answers.data({ movie: Answers.movie(variables.movieName) }) },
            { tag: "list error", respond: () => ({ status: 200, body: errorAnswer() }) },
            { tag: "row error", respond: query => Answers.rootField(query) === "allMovieNames"
                ? Answers.data({ allMovieNames: ["plain name"] }) : { status: 200, body: errorAnswer() } },
        ];
    }

    function test_movieList(data) {
        Catalogue.respondWith(data.respond);
        const tab = makeTab(movieTab);
        checkShownLiterally(() => [tab], 1);
    }

    function test_seriesName() {
        Catalogue.respondWith((query, variables) => Answers.rootField(query) === "allSeriesNames"
            ? Answers.data({ allSeriesNames: [markup] })
            : Answers.data({ series: Answers.series(variables.seriesName, []) }));
        const tab = makeTab(seriesTab);
        checkShownLiterally(() => [tab], 1);
    }

    function test_greetingName() {
        const bar = createTemporaryObject(greetingComponent, testCase);
        SignIn.greet({ name: markup, picture: String(Pictures.base) + "avatar-markup/" });
        checkShownLiterally(() => [bar], 1);
        Clock.advance(2000);
    }
}
