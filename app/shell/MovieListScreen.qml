import QtQuick
import QtQuick.Controls.Material
import Tessarine

// The catalogue's home: app bar with the search toggle, the selected tab's view (or the search
// placeholder), and the four-tab bar. A Loader destroys the view it stops showing, which is exactly
// when a tab's state must be discarded; showing the same view again keeps it.
Page {
    id: screen

    // The System tab shows first, so only its view's type loads with the screen. The other views' types load on the
    // type loader's thread once the screen is made, each held by a component that is the screen's child (the engine
    // leaves parented objects alone); a view chosen before its type is in waits for it.
    readonly property string searchView: "SearchBarApp.qml"
    readonly property var _screens: ["../system/SystemInfo.qml", "../movies/MovieListView.qml",
                                     "../series/SeriesListView.qml", "../signin/Login.qml"]
    readonly property alias screenState: screenState
    readonly property alias body: body

    background: null

    Component.onCompleted: {
        for (const view of [searchView, ..._screens])
            Qt.createComponent(view, Component.Asynchronous, screen);
    }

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
        source: screenState._isSearching ? screen.searchView : screen._screens[screenState._selectedIndex]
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
}
