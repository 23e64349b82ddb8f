import QtQuick
import QtQuick.Controls.Material // qmllint disable unused-imports
import QtQuick.Templates as T
import Tessarine.Common

// A tab's icon above its label, centred together and placed as Qt's own tab content places them, the label in
// Material's colours; the icon is drawn once (see ButtonIcon).
Item {
    id: content

    required property T.AbstractButton control
    readonly property real labelWidth: Math.min(label.implicitWidth, width)
    readonly property real labelHeight: Math.min(label.implicitHeight, height - icon.height - control.spacing)
    readonly property real blockWidth: Math.max(icon.width, labelWidth)
    readonly property real blockHeight: icon.height + control.spacing + labelHeight
    readonly property real blockX: width / 2 - blockWidth / 2
    readonly property real blockY: height / 2 - blockHeight / 2

    implicitWidth: Math.max(icon.implicitWidth, label.implicitWidth)
    implicitHeight: icon.implicitHeight + control.spacing + label.implicitHeight

    ButtonIcon {
        id: icon

        control: content.control
        x: content.blockX + content.blockWidth / 2 - width / 2
        y: content.blockY
    }

    PlainText {
        id: label

        x: content.blockX + content.blockWidth / 2 - width / 2
        y: content.blockY + content.blockHeight - height
        width: content.labelWidth
        height: content.labelHeight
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
