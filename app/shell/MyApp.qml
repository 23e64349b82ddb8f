import QtQuick
import QtQuick.Controls.Material
import Tessarine

// The root view: a spinner until the service has told its version, then one of the two applications.
ApplicationWindow {
    id: window

    // The default size, fitted to the screen when it is smaller; the last run's size and place win over both.
    width: 480
    height: 860
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    title: body.item && body.item.title !== undefined ? body.item.title : ""
    locale: Qt.locale("en_US")
    Material.theme: Material.Dark

    MyAppState {
        id: app
    }

    WindowPlacement {
        window: window
    }

    Loader {
        id: body

        anchors.fill: parent
        sourceComponent: app.phase === MyAppState.Catalogue ? catalogue
                       : app.phase === MyAppState.Outdated ? outdated : pending
    }

    Component {
        id: pending

        Item {
            BusyIndicator {
                anchors.centerIn: parent
                running: true
            }
        }
    }

    Component {
        id: catalogue

        CatalogueApplication {
            client: app.sharedClient
        }
    }

    Component {
        id: outdated

        OutdatedApplication {
            onUpdateRequested: app._launchURL()
        }
    }
}
