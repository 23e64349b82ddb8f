import QtQuick
import QtQuick.Controls.Material
import Tessarine

// The root view: a spinner until the service has told its version, then one of the two applications.
ApplicationWindow {
    id: window

    width: 480
    height: 860
    visible: true
    title: body.item && body.item.title !== undefined ? body.item.title : ""
    locale: Qt.locale("en_US")
    Material.theme: Material.Dark

    MyAppState {
        id: app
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
            LoadingSpinner {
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
