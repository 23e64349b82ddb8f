import QtQuick
import Tessarine.Service

// A tab as the catalogue shows it: on the black canvas, under the holder of a client. `view` is the tab.
Rectangle {
    id: tab

    required property Component content
    property alias client: holder.client
    readonly property Item view: body.item as Item

    color: "black"

    CatalogueClientHolder {
        id: holder

        anchors.fill: parent

        Loader {
            id: body

            anchors.fill: parent
            sourceComponent: tab.content
        }
    }
}
