import QtQuick
import QtQuick.Controls.Material // qmllint disable unused-imports
import QtQuick.Templates as T

// The hover, press and keyboard-focus feedback of a flat Material button (a tool button, a tab, a list row) on
// the software renderer. Material's ripple breaks that renderer: it is drawn at the window's corner, and the
// window stops showing what changes after it (no focus, no press, no new tab). There the ripple is hidden and
// this shows a shade of the ripple's colour and the focus outline; other renderers keep Material's ripple.
Item {
    id: feedback

    required property T.AbstractButton control
    readonly property bool software: GraphicsInfo.api === GraphicsInfo.Software
    // The button's own bindings run before the button is handed in.
    readonly property bool active: control !== null && control.enabled
                                   && (control.down || control.visualFocus || control.hovered)

    anchors.fill: parent
    // Above the button's background, below its label and icon.
    z: -1
    visible: software

    Binding {
        target: feedback.control ? feedback.control.background : null
        property: "visible"
        value: !feedback.software
    }

    Rectangle {
        anchors.fill: parent
        color: feedback.Material.rippleColor
        visible: feedback.active
    }

    FocusOutline {
        anchors.margins: 1
        shown: feedback.control !== null && feedback.control.visualFocus
    }
}
