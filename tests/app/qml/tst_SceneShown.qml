import QtQuick
import QtTest
import Tessarine

TestCase {
    id: testCase

    name: "SceneShown"
    when: windowShown
    visible: true
    width: 200
    height: 200

    Component {
        id: watchHere

        SceneShown {}
    }

    Component {
        id: hiddenWindow

        Window {
            readonly property alias watch: watch

            width: 100
            height: 100
            visible: false

            SceneShown {
                id: watch
            }
        }
    }

    function test_shownOnlyAfterAFrameOfItsScene() {
        const watch = createTemporaryObject(watchHere, testCase);
        verify(watch);
        verify(!watch.shown, "no frame of the new scene can be out while it is being made");
        tryCompare(watch, "shown", true, 5000);
    }

    function test_anotherWindowsFramesDoNotCount() {
        const window = createTemporaryObject(hiddenWindow, testCase);
        verify(window);
        // A frame of this test's own window, drawn after the hidden window's watch was made.
        const marker = createTemporaryObject(watchHere, testCase);
        tryCompare(marker, "shown", true, 5000);
        verify(!window.watch.shown);
        window.visible = true;
        tryCompare(window.watch, "shown", true, 5000);
    }
}
