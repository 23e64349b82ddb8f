import QtQuick
import QtQuick.Controls.Material

// Material's indeterminate spinner, as a screen reader announces it.
BusyIndicator {
    Accessible.name: "Loading"
}
