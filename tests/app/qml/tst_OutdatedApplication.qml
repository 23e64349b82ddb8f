import QtQuick
import QtQuick.Controls.Material
import QtTest
import Tessarine

TestCase {
    id: testCase

    name: "OutdatedApplication"
    when: windowShown
    visible: true
    width: 480
    height: 800

    Component {
        id: outdatedComponent

        OutdatedApplication {
            width: parent.width
            height: parent.height
        }
    }

    SignalSpy {
        id: updateSpy

        signalName: "updateRequested"
    }

    function test_theScreenAndItsOneAction() {
        const application = createTemporaryObject(outdatedComponent, testCase);
        compare(application.title, "Tessarine");
        compare(application.themeAnimationDuration, 200);
        compare(application.canvasColor, "#303030");
        const picture = findChild(application, "outdatedPicture");
        compare(picture.width, picture.height);
        tryCompare(picture, "status", Image.Ready);
        updateSpy.target = application;
        mouseClick(findChild(application, "updateNow"));
        compare(updateSpy.count, 1);
    }

    function test_theMessageReadsInMerriweatherExtraLight() {
        const application = createTemporaryObject(outdatedComponent, testCase);
        const label = findChild(application, "outdatedLabel");
        compare(label.text, "Your app version is outdated.\nPlease update to the latest version.");
        compare(label.lineCount, 2);
        verify(label.fontInfo.family.startsWith("Merriweather"), `the label shows in ${label.fontInfo.family}`);
        compare(label.font.weight, 200);
    }

    // Material paints a raised button through an elevation effect that the software renderer skips;
    // the button's colour must show whatever the backend.
    function test_theUpdateButtonShowsItsColour() {
        const application = createTemporaryObject(outdatedComponent, testCase);
        const button = findChild(application, "updateNow");
        waitForRendering(application);
        const frame = grabImage(application);
        const inside = button.mapToItem(application, 6, button.height / 2);
        const pixel = frame.pixel(inside.x, inside.y);
        const blue = Qt.color(button.Material.accentColor);
        verify(Math.abs(pixel.r - blue.r) < 0.03 && Math.abs(pixel.g - blue.g) < 0.03 && Math.abs(pixel.b - blue.b) < 0.03,
               `the button shows ${pixel} where its colour ${blue} belongs`);
    }
}
