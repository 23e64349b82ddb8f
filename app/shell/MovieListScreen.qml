import QtQuick
import QtQuick.Controls.Material
import Tessarine

// The catalogue's home: app bar with the search toggle, the selected tab's view (or the search
// placeholder), and the four-tab bar. A Loader destroys the view it stops showing, which is exactly
// when a tab's state must be discarded; showing the same component again keeps it.
Page {
    id: screen

    readonly property list<Component> _screens: [systemView, movieListView, seriesListView, loginView]
    readonly property alias screenState: screenState
    readonly property alias body: body

    background: null

    MovieListScreenState {
        id: screenState
    }

    header: AppBar {
        title: "Tessarine"

        ToolButton {
            objectName: "searchButton"
            icon.source: AppServices.asset("assets/icons/search.svg")
            icon.color: "white"
            onClicked: screenState.toggleSearch()
        }
    }

    Loader {
        id: body

        anchors.fill: parent
        sourceComponent: screenState._isSearching ? searchView : screen._screens[screenState._selectedIndex]
    }

    GreetingSnackBar {
        objectName: "greetingSnackBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    footer: TabBar {
        Binding on currentIndex {
            value: screenState._selectedIndex
        }

        Repeater {
            model: screenState.tabs

            TabButton {
                required property var modelData
                required property int index

                objectName: "tab" + modelData.label
                text: modelData.label
                display: AbstractButton.TextUnderIcon
                font.capitalization: Font.MixedCase
                icon.source: AppServices.asset(modelData.icon)
                icon.color: "white"
                onClicked: screenState._onTabTapped(index)
            }
        }
    }

    Component {
        id: searchView

        SearchBarApp {
            objectName: "searchView"
        }
    }

    Component {
        id: systemView

        SystemInfo {
            objectName: "systemView"
        }
    }

    Component {
        id: movieListView

        MovieListView {
            objectName: "movieListView"
        }
    }

    Component {
        id: seriesListView

        SeriesListView {
            objectName: "seriesListView"
        }
    }

    Component {
        id: loginView

        Login {
            objectName: "loginView"
        }
    }
}
