import QtQuick
import QtQuick.Controls.Material
import Tessarine.Common
import Tessarine.Shell
import Tessarine.Signin

// The catalogue's home: app bar with the search toggle, the selected tab's view (or the search
// placeholder), and the four-tab bar. A Loader destroys the view it stops showing, which is exactly
// when a tab's state must be discarded; showing the same view again keeps it. Escape that nothing
// inside took ends the search, as the search button does, and leaves the focus on that button.
Page {
    id: screen

    // The System tab shows first, so only its view's type loads with the screen. The other views' types load on the
    // type loader's thread once the screen's first frame is out, each held by a component that is the screen's child
    // (the engine leaves parented objects alone); a view chosen before its type is in waits for it.
    readonly property string searchView: "SearchBarApp.qml"
    readonly property var _screens: screenState.views
    readonly property alias screenState: screenState
    readonly property alias body: body

    // Names the page for a screen reader, which is told of it when the focus falls to it.
    title: "Tessarine"
    background: null
    Keys.onEscapePressed: event => {
        event.accepted = screenState._isSearching;
        if (event.accepted) {
            screenState.toggleSearch();
            searchButton.forceActiveFocus(Qt.ShortcutFocusReason);
        }
    }

    SceneShown {
        id: firstFrame

        onShownChanged: {
            for (const view of [screen.searchView, ...screen._screens])
                Qt.createComponent(view, Component.Asynchronous, screen);
        }
    }

    MovieListScreenState {
        id: screenState
    }

    Loader {
        id: body

        anchors.fill: parent
        source: screenState._isSearching ? screen.searchView : screen._screens[screenState._selectedIndex]
    }

    GreetingSnackBar {
        objectName: "greetingSnackBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    // Declared before the header, the tab bar follows it among the page's children, and Tab follows that
    // order: the search button, the tabs, then the tab's content.
    footer: TabBar {
        id: tabBar

        Binding on currentIndex {
            value: screenState._selectedIndex
        }

        // The style's tab list is laid out first at no width, which leaves its highlight under another tab: until the
        // screen's first frame the highlight takes its place at once, and from then on it slides as the style's does.
        Binding {
            target: tabBar.contentItem
            property: "highlightMoveDuration"
            value: 0
            when: !firstFrame.shown
        }

        Repeater {
            model: screenState.tabs

            // This file's ids inside a component: see the README, "Qt 6.4 work-arounds".
            // qmllint disable unqualified
            NavigationTab {
                required property var modelData
                required property int index

                objectName: "tab" + modelData.label
                text: modelData.label
                icon.source: AppServices.asset(modelData.icon)
                onClicked: screenState._onTabTapped(index)
            }
            // qmllint enable unqualified
        }
    }

    header: AppBar {
        title: screen.title

        AppBarAction {
            id: searchButton

            objectName: "searchButton"
            icon.source: AppServices.asset("assets/icons/search.png")
            Accessible.name: "Search"
            onClicked: screenState.toggleSearch()
        }
    }
}
