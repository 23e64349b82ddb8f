import QtQuick
import QtQuick.Templates as T

// A button's icon in its colour, centred in whatever room the button gives it, and decoded and tinted once. Qt
// 6.4's own button content makes its icon without a size and sizes it only once the button is laid out: each icon
// was decoded at no size, again as the size came, and tinted on every load. This one has its final size before it
// loads, and keeps it however the room changes.
Item {
    id: buttonIcon

    required property T.AbstractButton control

    implicitWidth: control.icon.width
    implicitHeight: control.icon.height

    ControlIcon {
        x: buttonIcon.width / 2 - width / 2
        y: buttonIcon.height / 2 - height / 2
        control: buttonIcon.control
    }
}
