import QtQuick
import QtQuick.Controls.Material // qmllint disable unused-imports
import QtQuick.Templates as T
import Tessarine.Common

// A tab's icon above its label, centred together as Qt's own tab content centres them, the label in Material's
// colours. The icon has its final size before it loads, so it is decoded and tinted once (see ButtonIcon); few
// items and bindings, since four of these are made on the way to the first frame.
Item {
    id: content

    required property T.AbstractButton control

    implicitWidth: Math.max(image.width, label.implicitWidth)
    implicitHeight: image.height + control.spacing + label.implicitHeight

    ControlIcon {
        id: image

        x: content.width / 2 - width / 2
        y: content.height / 2 - content.implicitHeight / 2
        control: content.control
    }

    PlainText {
        id: label

        objectName: "label"
        x: content.width / 2 - width / 2
        y: image.y + image.height + content.control.spacing
        width: Math.min(implicitWidth, content.width)
        text: content.control.text
        font: content.control.font
        color: !content.control.enabled ? content.control.Material.hintTextColor
             : content.control.down || content.control.checked ? content.control.Material.accentColor
             : content.control.Material.foreground
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
