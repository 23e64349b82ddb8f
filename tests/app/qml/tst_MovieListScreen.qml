import QtQuick
import QtTest
import Tessarine

TestCase {
    id: testCase

    name: "MovieListScreen"
    when: windowShown
    visible: true
    width: 480
    height: 800

    Component {
        id: screenComponent

        MovieListScreen {
            width: testCase.width
            height: testCase.height
        }
    }

    function makeScreen() {
        const screen = createTemporaryObject(screenComponent, testCase);
        verify(screen);
        return screen;
    }

    function tap(screen, name) {
        const target = findChild(screen, name);
        verify(target, name);
        mouseClick(target);
    }

    function shownView(screen) {
        return screen.body.item ? screen.body.item.objectName : "";
    }

    function test_startsOnTheSystemTabOutsideSearch() {
        const screen = makeScreen();
        compare(screen.screenState._selectedIndex, 0);
        compare(screen.screenState._isSearching, false);
        compare(shownView(screen), "systemView");
        compare(screen.footer.currentIndex, 0);
    }

    function test_theTabsInOrder() {
        const screen = makeScreen();
        compare(screen.screenState.tabs.map(tab => tab.label), ["System", "Movies", "Series", "Pro"]);
        compare(screen.screenState.tabs.map(tab => tab.icon), ["assets/icons/settings.svg", "assets/icons/storage.svg",
                                                         "assets/icons/storage.svg", "assets/icons/download.svg"]);
        const views = ["systemView", "movieListView", "seriesListView", "loginView"];
        ["tabSystem", "tabMovies", "tabSeries", "tabPro"].forEach((tab, index) => {
            tap(screen, tab);
            compare(screen.screenState._selectedIndex, index);
            compare(shownView(screen), views[index]);
        });
    }

    function test_aTabChosenDuringSearchShowsWhenSearchEnds() {
        const screen = makeScreen();
        tap(screen, "searchButton");
        compare(shownView(screen), "searchView");
        tap(screen, "tabSeries");
        compare(shownView(screen), "searchView");
        compare(screen.footer.currentIndex, 2);
        tap(screen, "searchButton");
        compare(shownView(screen), "seriesListView");
        compare(screen.footer.currentIndex, 2);
    }

    function test_searchOnAndOffGivesTheTabAFreshState() {
        const screen = makeScreen();
        tap(screen, "tabMovies");
        const before = screen.body.item;
        tap(screen, "searchButton");
        tap(screen, "searchButton");
        compare(shownView(screen), "movieListView");
        verify(screen.body.item !== before, "the Movies view kept its old state");
    }

    function test_tappingTheShownTabKeepsItsState() {
        const screen = makeScreen();
        tap(screen, "tabMovies");
        const before = screen.body.item;
        tap(screen, "tabMovies");
        verify(screen.body.item === before, "the Movies view was made anew");
    }

    function test_searchModeKeepsItsPlaceholderUntilSwitchedOff() {
        const screen = makeScreen();
        tap(screen, "searchButton");
        const placeholder = screen.body.item;
        tap(screen, "tabPro");
        verify(screen.body.item === placeholder);
        tap(screen, "searchButton");
        tap(screen, "searchButton");
        verify(screen.body.item !== placeholder);
        compare(screen.body.item.text, "");
    }
}
