import QtQuick
import QtQuick.Controls
import QtTest
import Tessarine
import TessarineTest

// The whole application from its root view, against the loopback catalogue: the version gate chooses
// the catalogue or the outdated screen, and the update button hands the update page to the browser.
TestCase {
    id: testCase

    name: "MyApp"
    when: windowShown

    Component {
        id: appComponent

        MyApp {}
    }

    // Where this test's console lines begin: the console is the whole process's, earlier test files' included.
    property int firstLine: 0

    function init() {
        firstLine = Outside.consoleLines().length;
    }

    function linesSinceStart() {
        return Array.from(Outside.consoleLines()).slice(firstLine);
    }

    function started(status, body) {
        Catalogue.answer(status, body);
        const window = createTemporaryObject(appComponent, testCase);
        verify(window);
        return window;
    }

    function test_theBuiltInVersionOpensTheCatalogue() {
        const window = started(200, '{"data":{"__typename":"Query","version":"v3.0.0"}}');
        compare(window.title, "Tessarine", "titled while the check is pending");
        verify(!findChild(window.contentItem, "tabSystem"), "no frame while the check is pending");
        tryVerify(() => findChild(window.contentItem, "tabSystem") !== null, 5000);
        compare(window.title, "Tessarine");
        verify(findChild(window.contentItem, "systemView"));
        verify(!findChild(window.contentItem, "updateNow"));
        verify(linesSinceStart().indexOf("Version: v3.0.0") >= 0, linesSinceStart());
    }

    // Made at no size and sized after, the tab bar laid its tabs out at no width: its highlight showed first under
    // the Series tab and slid to the System tab.
    function test_theCatalogueOpensWithTheHighlightUnderItsTab() {
        const window = started(200, '{"data":{"__typename":"Query","version":"v3.0.0"}}');
        tryVerify(() => findChild(window.contentItem, "tabSystem") !== null, 5000);
        const tab = findChild(window.contentItem, "tabSystem");
        const highlight = (tab.TabBar.tabBar.contentItem as ListView).highlightItem;
        compare(highlight.mapToItem(window.contentItem, 0, 0).x, tab.mapToItem(window.contentItem, 0, 0).x);
    }

    function test_anythingElseOpensTheOutdatedScreen_data() {
        return [
            { tag: "another version", status: 200, body: '{"data":{"version":"v3.1.0"}}', line: "Version: v3.1.0",
              page: "https://web.test/tessarine/docs?version=v3.1.0" },
            { tag: "a version with a trailing space", status: 200, body: '{"data":{"version":"v3.0.0 "}}',
              line: "Version: v3.0.0 ", page: "https://web.test/tessarine/docs?version=v3.0.0%20" },
            { tag: "a failed check", status: 500, body: '{"errors":[{"message":"down"}]}', line: "Version: null",
              page: "https://web.test/tessarine/docs?version=new" },
        ];
    }

    function test_anythingElseOpensTheOutdatedScreen(data) {
        const opened = Outside.openedUrls().length;
        const window = started(data.status, data.body);
        tryVerify(() => findChild(window.contentItem, "updateNow") !== null, 5000);
        verify(!findChild(window.contentItem, "tabSystem"));
        verify(linesSinceStart().indexOf(data.line) >= 0, linesSinceStart());
        compare(Outside.openedUrls().length, opened, "nothing opens by itself");
        mouseClick(findChild(window.contentItem, "updateNow"));
        compare(Outside.openedUrls().length, opened + 1);
        compare(Outside.openedUrls()[opened], data.page);
    }
}
