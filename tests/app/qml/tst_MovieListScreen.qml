import QtQuick
import QtQuick.Controls.Material
import QtTest
import Tessarine
import TessarineTest
import "icons.js" as Icons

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
            width: parent.width
            height: parent.height
        }
    }

    Component {
        id: darkScreenComponent

        MovieListScreen {
            width: parent.width
            height: parent.height
            Material.theme: Material.Dark
        }
    }

    // A plain text's font is the application's.
    Text {
        id: applicationFont
    }

    // A greeting left from an earlier test has had its time.
    function init() {
        Clock.advance(60000);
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
        compare(screen.screenState.tabs.map(tab => tab.icon), ["assets/icons/settings.png", "assets/icons/storage.png",
                                                         "assets/icons/storage.png", "assets/icons/download.png"]);
        const views = ["systemView", "movieListView", "seriesListView", "loginView"];
        ["tabSystem", "tabMovies", "tabSeries", "tabPro"].forEach((tab, index) => {
            tap(screen, tab);
            compare(screen.screenState._selectedIndex, index);
            compare(shownView(screen), views[index]);
        });
    }

    // Each tab: its icon, 24 px and white, centred above its label, 6 px between them; the current tab's label in
    // the accent colour, the others' in the foreground colour. The search button's icon is white and centred too.
    function test_eachTabShowsItsWhiteIconAboveItsLabel() {
        const screen = createTemporaryObject(darkScreenComponent, testCase);
        verify(screen);
        waitForRendering(screen);
        const shot = grabImage(screen);
        const whiteIconAt = (image, what) => Icons.verifyWhiteIcon(testCase, shot, screen, image, what);
        ["tabSystem", "tabMovies", "tabSeries", "tabPro"].forEach((name, index) => {
            const tab = findChild(screen, name);
            const image = findChild(tab, "image");
            const label = findChild(tab, "label");
            whiteIconAt(image, name);
            const middle = tab.mapToItem(screen, tab.width / 2, 0).x;
            compare(image.mapToItem(screen, 12, 0).x, middle, name);
            compare(label.mapToItem(screen, label.width / 2, 0).y - image.mapToItem(screen, 0, 24).y, 6, name);
            compare(label.mapToItem(screen, label.width / 2, 0).x, middle, name);
            compare(label.text, tab.text);
            verify(Qt.colorEqual(label.color, index === 0 ? tab.Material.accentColor : tab.Material.foreground), name);
        });
        const search = findChild(screen, "searchButton");
        const searchImage = findChild(search, "image");
        whiteIconAt(searchImage, "searchButton");
        const centre = searchImage.mapToItem(search, 12, 12);
        compare([centre.x, centre.y], [search.width / 2, search.height / 2]);
    }

    // Start-up makes the title's font before the views load, taking it to be the application's font at 20 px,
    // Medium: a title in another font would have it made again on the way to the first frame.
    function test_theTitleIsInTheApplicationsFontAt20PixelsMedium() {
        const title = findChild(makeScreen(), "appBarTitle");
        compare(title.text, "Tessarine");
        compare(title.font.family, applicationFont.font.family);
        compare(title.font.pixelSize, 20);
        compare(title.font.weight, Font.Medium);
        compare(title.font.italic, false);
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

    // The greeting belongs to the main screen: it shows over whatever tab is up, the Pro tab left or not.
    function test_aGreetingShowsAcrossTheBottomForTwoSeconds() {
        const screen = makeScreen();
        const bar = findChild(screen, "greetingSnackBar");
        verify(bar);
        verify(!bar.visible);
        SignIn.greet({ name: "Ada", email: "ada@example.test", picture: String(Pictures.base) + "avatar-ada/" });
        verify(bar.visible);
        compare(bar.width, screen.width);
        compare(bar.mapToItem(screen, 0, bar.height).y, screen.height - screen.footer.height);

        const avatar = findChild(bar, "avatar");
        const name = findChild(bar, "greetingName");
        compare([avatar.width, avatar.height], [36, 36]);
        compare(name.text, "Ada");
        compare(name.font.pixelSize, 16);
        compare(name.x - (avatar.x + avatar.width), 8);
        compare(avatar.mapToItem(bar, 0, 0).x, 16);
        compare(name.mapToItem(bar, name.width, 0).x, bar.width - 16, "the row fills the bar");

        // Round on every backend: the bar's colour in the avatar's corner, the picture in its middle.
        tryCompare(findChild(bar, "avatarImage"), "status", NetworkPicture.Ready, 5000);
        compare(Pictures.requestsFor("avatar-ada"), 1, "the avatar comes through the picture loader");
        waitForRendering(bar);
        const image = grabImage(screen);
        const corner = avatar.mapToItem(screen, 1, 1);
        const middle = avatar.mapToItem(screen, 18, 18);
        verify(Qt.colorEqual(image.pixel(corner.x, corner.y), bar.color), image.pixel(corner.x, corner.y));
        verify(!Qt.colorEqual(image.pixel(middle.x, middle.y), bar.color), image.pixel(middle.x, middle.y));
        // The 40 x 30 picture covers the circle: scaled to fit, it would leave the bar's colour above it.
        const nearTheTop = avatar.mapToItem(screen, 18, 2);
        verify(!Qt.colorEqual(image.pixel(nearTheTop.x, nearTheTop.y), bar.color), image.pixel(nearTheTop.x, nearTheTop.y));

        Clock.advance(1999);
        verify(bar.visible);
        Clock.advance(1);
        verify(!bar.visible);
    }

    function test_noPictureNoSnackBar() {
        const screen = makeScreen();
        const bar = findChild(screen, "greetingSnackBar");
        SignIn.greet({ name: "Ada", email: "ada@example.test" });
        verify(!bar.visible);
    }
}
