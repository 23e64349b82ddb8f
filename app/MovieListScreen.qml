import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tessarine

// The catalogue's home: app bar with the search toggle, the selected tab's view (or the search
// placeholder), and the four-tab bar. A Loader destroys the view it stops showing, which is exactly
// when a tab's state must be discarded; showing the same component again keeps it.
Page {
    id: screen

    readonly property list<Component> _screens: [systemView, movieListView, seriesListView, loginView]
    readonly property alias state: state
    readonly property alias body: body

    background: null

    MovieListScreenState {
        id: state
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            Label {
                Layout.fillWidth: true
                leftPadding: 16
                text: "Tessarine"
                font.pixelSize: 20
                font.weight: Font.Medium
                elide: Label.ElideRight
            }

            ToolButton {
                objectName: "searchButton"
                icon.source: AppServices.asset("assets/icons/search.svg")
                onClicked: state.toggleSearch()
            }
        }
    }

    Loader {
        id: body

        anchors.fill: parent
        sourceComponent: state._isSearching ? searchView : screen._screens[state._selectedIndex]
    }

    footer: TabBar {
        id: tabBar

        Binding on currentIndex {
            value: state._selectedIndex
        }

        Repeater {
            model: state.tabs

            TabButton {
                required property var modelData
                required property int index

                objectName: "tab" + modelData.label
                text: modelData.label
                display: AbstractButton.TextUnderIcon
                icon.source: AppServices.asset(modelData.icon)
                icon.color: "white"
                onClicked: state._onTabTapped(index)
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
