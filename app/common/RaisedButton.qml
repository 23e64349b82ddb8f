import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Tessarine

// A raised button whose colour shows on every render backend. Material draws a raised button's
// background through its elevation effect, which the software renderer skips, leaving only the label;
// here the colour is a plain rectangle and the shadow is added only where the backend can draw it.
// Labels are shown as written.
Button {
    id: button

    property color color: Material.buttonColor
    property color labelColor: "white"

    font.capitalization: Font.MixedCase
    // Named by its label also for a screen reader that starts after the button was made.
    Accessible.name: text
    // Space presses a button on every desktop; Enter does too here, as it does on a card.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: PlainText {
        text: button.text
        font: button.font
        color: button.labelColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 36
        radius: 2
        color: button.color
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: ElevationEffect {
            elevation: button.down ? 8 : 2
        }

        // Material's press and hover feedback, as a shade over the colour.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "black"
            opacity: button.down ? 0.16 : button.hovered && button.enabled ? 0.06 : 0
        }

        // The keyboard focus, visible whatever the colour.
        FocusOutline {
            shown: button.visualFocus
            cornerRadius: parent.radius
        }
    }
}
