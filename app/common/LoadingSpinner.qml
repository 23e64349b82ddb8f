import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Tessarine.Common

// Material's indeterminate spinner, as a screen reader announces it: a busy progress bar. Qt 6.4's Material ring turns
// for as long as it is visible, and asks for a frame after each frame meanwhile, seen or not (outside the window, in a
// list's rows kept beyond its edges): so the style's ring sits in a box that is hidden while the spinner is off
// screen. A spinner that stops fades out for a quarter of a second even while hidden: one that only hides keeps
// `running`.
BusyIndicator {
    id: spinner

    Accessible.name: "Loading"
    AccessibleStates.busy: spinner.running

    // Reached by id, so made at once rather than deferred as Controls would.
    // qmllint disable deferred-property-id
    contentItem: Item {
        implicitWidth: ring.implicitWidth
        implicitHeight: ring.implicitHeight
        visible: spinner.OnScreen.shown

        BusyIndicatorImpl {
            id: ring

            anchors.fill: parent
            implicitWidth: spinner.Material.touchTarget
            implicitHeight: spinner.Material.touchTarget
            color: spinner.Material.accentColor
            running: spinner.running
            opacity: spinner.running ? 1 : 0

            Behavior on opacity {
                OpacityAnimator {
                    duration: 250
                }
            }
        }
    }
}
