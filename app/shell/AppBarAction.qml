import QtQuick
import QtQuick.Controls.Material
import Tessarine.Common

// An app bar's icon button, white on the dark bar, named for a screen reader by `Accessible.name`. Enter and
// Return press it as Space does, and so does a screen reader's Press, which Qt 6.4's button ignores by itself.
ToolButton {
    id: action

    icon.color: "white"
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.onPressAction: {
        if (action.enabled)
            action.clicked();
    }

    contentItem: ButtonIcon {
        control: action
    }

    SoftwareRendererFeedback {
        control: action
    }
}
