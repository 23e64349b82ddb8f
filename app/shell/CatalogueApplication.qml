import QtQuick
import QtQuick.Controls.Material
import Tessarine.Service

AppFrame {
    id: application

    property alias client: holder.client

    canvasColor: "black"
    Material.primary: "white"
    Material.accent: Material.DeepPurple

    CatalogueClientHolder {
        id: holder

        anchors.fill: parent

        MovieListScreen {
            anchors.fill: parent
        }
    }
}
