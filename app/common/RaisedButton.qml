import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// A raised button whose colour shows on every render backend. Material draws a raised button's
// background through its elevation effect, which the software renderer skips, leaving only the label;
// here the colour is a plain rectangle and the shadow is added only where the backend can draw it.
// Labels are shown as written.
Button {
    id: button

    // Material's attached button colour is transparent until the button is complete, and it does not announce
    // the change; read again once the button is complete, it is the style's colour.
    property color color: materialButtonColor(_complete)
    property bool _complete: false
    property color labelColor: "white"
    readonly property real cornerRadius: 2

    function materialButtonColor(complete) {
        return Material.buttonColor;
    }

    Component.onCompleted: _complete = true

    // Above its neighbours while focused, so that the next button does not cover the outline drawn outside it.
    z: visualFocus ? 1 : 0
    font.capitalization: Font.MixedCase
    // Named by its label also for a screen reader that starts after the button was made.
    Accessible.name: text
    // Space presses a button on every desktop; Enter does too here, as it does on a card.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    // Qt 6.4's button offers a screen reader the Press action and ignores it: here it does what a click does.
    Accessible.onPressAction: {
        if (button.enabled)
            button.clicked();
    }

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
        radius: button.cornerRadius
        color: button.color
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        // This file's ids inside a component: see the README, "Qt 6.4 work-arounds".
        // qmllint disable unqualified
        layer.effect: ElevationEffect {
            elevation: button.down ? 8 : 2
        }
        // qmllint enable unqualified

        // Material's press and hover feedback, as a shade over the colour.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "black"
            opacity: button.down ? 0.16 : button.hovered && button.enabled ? 0.06 : 0
        }
    }

    // The keyboard focus, visible whatever the colour. Beside the background rather than in it: the background's
    // layer, which draws the elevation, would cut off an outline drawn outside its edge.
    FocusOutline {
        anchors.fill: button.background
        shown: button.visualFocus
        cornerRadius: button.cornerRadius
    }
}
