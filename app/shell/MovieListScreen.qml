import QtQuick
import QtQuick.Controls.Material
import Tessarine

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

    background: null
    Keys.onEscapePressed: event => {
        event.accepted = screenState._isSearching;
        if (event.accepted) {
            screenState.toggleSearch();
            searchButton.forceActiveFocus(Qt.ShortcutFocusReason);
        }
    }

    SceneShown {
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
        Binding on currentIndex {
            value: screenState._selectedIndex
        }

        Repeater {
            model: screenState.tabs

            // Qt 6.4's qmllint takes this document's ids for unknown names inside a component made here (Qt 6.5's
            // "pragma ComponentBehavior: Bound" tells it otherwise).
            // qmllint disable unqualified
            TabButton {
                id: tabButton

                required property var modelData
                required property int index

                objectName: "tab" + modelData.label
                text: modelData.label
                display: AbstractButton.TextUnderIcon
                font.capitalization: Font.MixedCase
                icon.source: AppServices.asset(modelData.icon)
                icon.color: "white"
                // Named by its label also for a screen reader that starts after the tab was made.
                Accessible.name: text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: screenState._onTabTapped(index)

                SoftwareRendererFeedback {
                    control: tabButton
                }
            }
            // qmllint enable unqualified
        }
    }

    header: AppBar {
        title: "Tessarine"

        ToolButton {
            id: searchButton

            objectName: "searchButton"
            icon.source: AppServices.asset("assets/icons/search.png")
            icon.color: "white"
            Accessible.name: "Search"
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: screenState.toggleSearch()

            SoftwareRendererFeedback {
                control: searchButton
            }
        }
    }
}
