import QtQuick
import QtQuick.Controls.Material

// Interim card until the card's own work lands: the title only.
Label {
    property var movieRecord

    objectName: "movieCard"
    text: movieRecord.movie_name ?? ""
}
