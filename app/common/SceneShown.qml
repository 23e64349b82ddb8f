import QtQuick

// Whether the window has put on the screen a frame of the scene as it stood when this item was made. Work that such
// a frame does not need (decoding pictures still hidden, loading the types of screens not yet shown) waits for it
// rather than compete with it for the processor.
//
// A frame may already be under way when the item is made; its swap comes without a synchronisation seen here. The
// frame that follows one seen here was synchronised after the item was made, so it shows the item's scene.
Item {
    id: watch

    property bool shown: false
    property bool _synchronised: false

    function _show() {
        shown = true;
    }

    Connections {
        target: watch.Window.window
        enabled: !watch.shown

        function onAfterSynchronizing() {
            watch._synchronised = true;
        }

        // Turned on once the swap's own handling is over, so that what waits for the frame starts after it.
        function onFrameSwapped() {
            // Qt 6.4's qmllint cannot tell that Qt.callLater is a method.
            if (watch._synchronised)
                Qt.callLater(watch._show); // qmllint disable
        }
    }
}
