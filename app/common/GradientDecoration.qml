import QtQuick
import QtQuick.Shapes

// The background of the Movies, Series and Pro tabs: a linear gradient from the top-left corner to the
// middle of the bottom edge, padded beyond its ends. Both of its colours are black at 38 % (0x61), so it
// tints the canvas uniformly. Children are laid out over it.
Item {
    id: decoration

    default property alias content: contentArea.data

    Shape {
        anchors.fill: parent

        ShapePath {
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: decoration.width / 2
                y2: decoration.height
                spread: ShapeGradient.PadSpread

                GradientStop {
                    position: 0
                    color: "#61000000"
                }
                GradientStop {
                    position: 1
                    color: "#61000000"
                }
            }

            PathLine { x: decoration.width; y: 0 }
            PathLine { x: decoration.width; y: decoration.height }
            PathLine { x: 0; y: decoration.height }
            PathLine { x: 0; y: 0 }
        }
    }

    Item {
        id: contentArea

        anchors.fill: parent
    }
}
