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
            width: testCase.width
            height: testCase.height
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
}
