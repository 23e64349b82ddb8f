import QtQuick
import QtQuick.Controls.Material

// The window the scrolling benchmarks measure, on black in the dark theme. While `scrolling`, it moves `list`
// down at a steady speed, frame by frame, to the end of its content; `lastRowInView` is the row at the view's
// bottom edge and `atBottom` says the end is reached.
Window {
    id: window

    property Flickable list
    property bool scrolling: false
    property real pixelsPerSecond: 5000
    property int lastRowInView: -1
    property bool atBottom: false

    width: 480
    height: 800
    visible: true
    color: "black"
    Material.theme: Material.Dark

    FrameAnimation {
        running: window.scrolling && window.list !== null
        onTriggered: {
            const list = window.list;
            // A list shorter than its view has nowhere to go.
            const bottom = Math.max(list.originY, list.contentHeight - list.height + list.originY);
            list.contentY = Math.min(list.contentY + window.pixelsPerSecond * frameTime, bottom);
            window.lastRowInView = list.indexAt(0, list.contentY + list.height - 1);
            window.atBottom = list.contentY >= bottom;
        }
    }
}
