import QtQuick
import QtQuick.Controls.Material
import Tessarine.Common
import Tessarine.Movies
import Tessarine.Service

AppFrame {
    id: application

    property alias client: holder.client

    canvasColor: "black"
    Material.primary: "white"
    Material.accent: Material.DeepPurple
    // A card's overlay and full-screen picture are modal: what lies beneath them is no more a screen reader's.
    AccessibleStates.contentHidden: CardPopups.openOverlay !== null || CardPopups.openFullScreen !== null

    CatalogueClientHolder {
        id: holder

        anchors.fill: parent

        MovieListScreen {
            anchors.fill: parent
        }
    }
}
