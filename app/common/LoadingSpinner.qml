import QtQuick
import QtQuick.Controls.Material
import Tessarine.Common

// Material's indeterminate spinner, as a screen reader announces it: a busy progress bar.
BusyIndicator {
    id: spinner

    Accessible.name: "Loading"
    AccessibleStates.busy: spinner.running
}
