import QtQuick
import QtQuick.Controls.Material
import Tessarine.Common

// One tab of the bottom bar: its icon in white above its label. Enter and Return open it as Space and a click do,
// and so does a screen reader's Press, which Qt 6.4's tab neither offers nor acts on by itself. A screen reader
// hears the current tab as selected: the button tells the bus it is checked each time it is, which is a check
// box's word, so that is taken back.
TabButton {
    id: tab

    display: AbstractButton.TextUnderIcon
    font.capitalization: Font.MixedCase
    icon.color: "white"
    // Named by its label also for a screen reader that starts after the tab was made.
    Accessible.name: text
    Accessible.selectable: true
    Accessible.selected: checked
    Accessible.onPressAction: {
        if (tab.enabled)
            tab.clicked();
    }
    Accessible.onCheckedChanged: {
        if (tab.Accessible.checked)
            tab.Accessible.checked = false;
    }
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: TabContent {
        control: tab
    }

    SoftwareRendererFeedback {
        control: tab
    }
}
