import QtQuick
import QtQuick.Controls.Material
import Tessarine.Common
import Tessarine.Shell

// The root view: a spinner until the service has told its version, then one of the two applications.
//
// The applications are not part of this view's own load: the window is made as soon as its own types are in, and the
// start-up has the catalogue's load on the type loader's thread next, while the check travels and the window is made.
// An answer that came first opens its application as the window is made, in the same first frame; a later one only
// has to create it.
ApplicationWindow {
    id: window

    // The application on show. Typed as the frame both applications are, the frame's type loads with this view's:
    // a type met first in a binding loads when the binding runs, and this thread would wait for it behind the
    // catalogue's load.
    readonly property AppFrame frame: body.item as AppFrame

    // The default size, fitted to the screen when it is smaller; the last run's size and place win over both.
    width: 480
    height: 860
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    // Both applications are titled alike; the window is so from the start, while the version check is held too.
    title: frame?.title ?? "Tessarine"
    // Qt 6.4 describes no type for a QLocale property to qmllint.
    locale: Qt.locale("en_US") // qmllint disable type
    Material.theme: Material.Dark
    // The popups a card opens are made over the window's overlay, beside the application rather than inside it,
    // so they take their colours from the window: it wears those of the application it shows.
    Material.primary: frame?.Material.primary
    Material.accent: frame?.Material.accent

    MyAppState {
        id: app

        onPhaseChanged: {
            if (phase === MyAppState.Catalogue)
                body.setSource(app.catalogueView, { client: app.sharedClient });
            else
                body.setSource("OutdatedApplication.qml");
        }
    }

    WindowPlacement {
        window: window
    }

    Loader {
        id: body

        anchors.fill: parent
        sourceComponent: pending
    }

    Connections {
        target: body.item
        ignoreUnknownSignals: true

        function onUpdateRequested() {
            app._launchURL();
        }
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
}
