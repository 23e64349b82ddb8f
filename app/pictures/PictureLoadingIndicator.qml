import QtQuick
import QtQuick.Controls.Material
import QtQuick.Shapes
import Tessarine.Common

// A picture's loading indicator: a circle filled to `fraction` (0 to 1) when the share received is known,
// a spinner when `fraction` is negative. Qt Quick has no determinate circular indicator, so the circle
// is drawn here, on Material's sizes.
Item {
    id: indicator

    property real fraction: -1
    readonly property bool determinate: fraction >= 0

    implicitWidth: 36
    implicitHeight: 36

    LoadingSpinner {
        objectName: "spinner"
        anchors.fill: parent
        visible: !indicator.determinate
    }

    Shape {
        objectName: "determinate"
        anchors.fill: parent
        anchors.margins: 4
        visible: indicator.determinate
        Accessible.role: Accessible.ProgressBar
        Accessible.name: "Loading"

        ShapePath {
            strokeColor: Material.accentColor
            strokeWidth: 4
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap

            PathAngleArc {
                objectName: "arc"
                centerX: (indicator.width - 8) / 2
                centerY: (indicator.height - 8) / 2
                radiusX: (indicator.width - 12) / 2
                radiusY: (indicator.height - 12) / 2
                startAngle: -90
                sweepAngle: 360 * Math.max(0, Math.min(1, indicator.fraction))
            }
        }
    }
}
