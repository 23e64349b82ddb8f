import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T

// A control's icon at its final size before it loads, in its colour: decoded and tinted once (see ButtonIcon).
IconImage {
    required property T.AbstractButton control

    objectName: "image"
    width: control.icon.width
    height: control.icon.height
    sourceSize.width: width
    sourceSize.height: height
    source: control.icon.source
    color: control.icon.color
}
