import QtQuick
import QtQuick.Controls.Material
import QtTest
import Tessarine
import "icons.js" as Icons

TestCase {
    id: testCase

    name: "SearchBarApp"
    when: windowShown
    visible: true
    width: 480
    height: 800

    Component {
        id: searchComponent

        SearchBarApp {
            width: parent.width
            height: parent.height
        }
    }

    // As the catalogue shows it.
    Component {
        id: darkSearchComponent

        SearchBarApp {
            width: parent.width
            height: parent.height
            Material.theme: Material.Dark
        }
    }

    function makeSearch() {
        const search = createTemporaryObject(searchComponent, testCase);
        verify(search);
        return search;
    }

    function suggestionTitles(search) {
        const titles = [];
        const list = search.suggestionList;
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i);
            if (row && row.visible)
                titles.push(row.text);
        }
        return titles;
    }

    // On the bar's dark surface the leading icon is white, as the tabs' and the app bar's are.
    function test_theLeadingIconIsWhite() {
        const search = createTemporaryObject(darkSearchComponent, testCase);
        verify(search);
        waitForRendering(search);
        const icon = findChild(search, "searchIcon");
        Icons.verifyWhiteIcon(testCase, grabImage(search), search, icon, "searchIcon");
    }

    function test_typingOneLetterOpensTheFiveSuggestions() {
        const search = makeSearch();
        const field = findChild(search, "searchField");
        field.forceActiveFocus();
        verify(!search.viewOpen);
        keyClick(Qt.Key_Z);
        tryVerify(() => search.viewOpen);
        tryCompare(search, "text", "z");
        compare(suggestionTitles(search), ["movie 0", "movie 1", "movie 2", "movie 3", "movie 4"]);
        keyClick(Qt.Key_Q);
        compare(search.text, "zq", "typing goes on in the bar while the view is open");
    }

    function test_tappingTheBarOpensTheView_data() {
        return [
            { tag: "the text field", at: field => field.mapToItem(testCase, field.width / 2, field.height / 2) },
            { tag: "the leading icon", at: field => field.mapToItem(testCase, -28, field.height / 2) },
            { tag: "the padding at the end", at: field => field.mapToItem(testCase, field.width + 8, field.height / 2) },
        ];
    }

    function test_tappingTheBarOpensTheView(data) {
        const search = makeSearch();
        const field = findChild(search, "searchField");
        const point = data.at(field);
        mouseClick(testCase, point.x, point.y);
        tryVerify(() => search.viewOpen);
        compare(search.text, "");
        verify(field.activeFocus, "typing goes into the bar");
    }

    function test_choosingARowClosesTheViewAndFillsTheBar() {
        const search = makeSearch();
        mouseClick(findChild(search, "searchField"));
        tryVerify(() => search.viewOpen);
        const row = search.suggestionList.itemAtIndex(3);
        verify(row);
        mouseClick(row);
        tryVerify(() => !search.viewOpen);
        compare(search.text, "movie 3");
    }
}
