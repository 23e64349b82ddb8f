import QtQuick
import QtTest
import Tessarine

// A list of focusable rows taller than its view: the focus moving onto a row out of view brings it in, a focused
// row that moves as rows above it grow is followed, and the user scrolling away ends the following until the focus
// moves again.
TestCase {
    id: testCase

    name: "KeepFocusInView"
    when: windowShown
    visible: true
    width: 200
    height: 200

    Component {
        id: listComponent

        Flickable {
            id: flickable

            readonly property alias rows: rows

            width: 200
            height: 200
            contentHeight: column.height
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: column

                width: parent.width

                Repeater {
                    id: rows

                    model: 10

                    Rectangle {
                        required property int index

                        objectName: "row" + index
                        width: 200
                        height: 60
                        activeFocusOnTab: true
                    }
                }
            }

            KeepFocusInView {
                flickable: flickable
            }
        }
    }

    function liesInView(list, row) {
        const top = row.mapToItem(list, 0, 0).y;
        return top >= 0 && top + row.height <= list.height;
    }

    function makeList() {
        const list = createTemporaryObject(listComponent, testCase);
        verify(list);
        return list;
    }

    function test_theFocusBringsARowIntoViewAndAGrowingRowAboveIsFollowed() {
        const list = makeList();
        const row = list.rows.itemAt(6);
        row.forceActiveFocus(Qt.TabFocusReason);
        verify(liesInView(list, row));
        verify(list.contentY > 0);

        list.rows.itemAt(0).height = 200;
        tryCompare(list, "contentHeight", 740);
        verify(liesInView(list, row), "the focused row was followed as the row above it grew");
    }

    function test_scrollingAwayWithTheWheelEndsTheFollowingUntilTheFocusMoves() {
        const list = makeList();
        const row = list.rows.itemAt(2);
        row.forceActiveFocus(Qt.TabFocusReason);
        verify(liesInView(list, row));

        mouseWheel(list, 100, 100, 0, -120 * 5);
        tryVerify(() => !list.moving, 5000);
        verify(!liesInView(list, row), "the wheel took the view away from the focused row");
        const scrolledTo = list.contentY;

        list.rows.itemAt(0).height = 100;
        tryCompare(list, "contentHeight", 640);
        compare(list.contentY, scrolledTo, "a row growing does not pull the view back to the focused row");

        const next = list.rows.itemAt(3);
        next.forceActiveFocus(Qt.TabFocusReason);
        verify(liesInView(list, next), "the focus moving brings its row into view again");
        list.rows.itemAt(1).height = 120;
        tryCompare(list, "contentHeight", 700);
        verify(liesInView(list, next), "and it is followed again");
    }
}
