import QtQuick
import QtTest
import Tessarine
import TessarineTest

TestCase {
    id: testCase

    name: "Login"
    when: windowShown
    visible: true
    width: 480
    height: 800

    readonly property var labels: ["Login with Google", "Login with Telegram", "Login with Github", "Login with AWS"]

    Component {
        id: tabComponent

        Rectangle {
            readonly property Item view: login

            width: parent.width
            height: parent.height
            color: "#303030"

            Login {
                id: login

                anchors.fill: parent
            }
        }
    }

    function makeTab() {
        const tab = createTemporaryObject(tabComponent, testCase);
        verify(tab);
        waitForRendering(tab);
        return tab;
    }

    function buttons(tab) {
        return labels.map(label => {
            const button = findChild(tab.view, label);
            verify(button, label);
            return button;
        });
    }

    function test_fourFullWidthButtonsBetweenTheGaps() {
        const tab = makeTab();
        const list = tab.view.list;
        compare(list.x, 8);
        compare(list.y, 8);
        compare(list.width, testCase.width - 16);
        let top = 200;
        buttons(tab).forEach((button, index) => {
            compare(button.text, labels[index]);
            compare(button.width, list.width);
            compare(button.x, 0);
            compare(button.y, top, labels[index]);
            top += button.height;
            compare(button.enabled, true);
            compare(button.font.family, "Merriweather");
            compare(button.font.pixelSize, 14);
            compare(button.font.weight, 200);
            compare([button.leftPadding, button.rightPadding, button.topPadding, button.bottomPadding], [20, 20, 12, 12]);
            compare(button.contentItem.color, Qt.color("white"));
            compare(button.contentItem.text, labels[index]);
        });
        compare(list.height, top + 500);
    }

    // The software renderer draws no elevation; the colour must show there too.
    function test_theButtonsAreBlackOnEveryBackend() {
        const tab = makeTab();
        const image = grabImage(tab);
        buttons(tab).forEach(button => {
            const point = button.mapToItem(tab, 4, button.height / 2);
            const pixel = image.pixel(point.x, point.y);
            verify(Qt.colorEqual(pixel, "black"), `${button.text}: ${pixel}`);
        });
    }

    function test_everyButtonStartsASignIn() {
        const tab = makeTab();
        buttons(tab).forEach(button => {
            const before = SignIn.permissionRequests;
            mouseClick(button);
            compare(SignIn.permissionRequests, before + 1, button.text);
        });
    }

    function test_scrollsWhenTheWindowIsShorterThanTheList() {
        const tab = makeTab();
        const flickable = tab.view.flickable;
        verify(flickable.contentHeight > flickable.height);
        mouseWheel(flickable, flickable.width / 2, flickable.height / 2, 0, -600);
        tryVerify(() => flickable.contentY > 0);
    }
}
