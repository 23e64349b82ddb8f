import QtQuick
import Tessarine.Common
import Tessarine.Query

// The content of a tab that lists names (Movies, Series): one of four things, as its state says. The list
// is built lazily, attached to the state as its scroll controller, and cannot be dragged past its ends; a
// list that does not fill the view cannot scroll, and grows from its size changes instead (the state's rule).
Item {
    id: growingList

    required property GrowingListState listState
    required property Component row
    // How far beyond the visible area rows are prepared (a row asks for its entry once prepared), in pixels.
    property int preparedBeyondView: 320
    // How much further rows are built and kept: room for prepared rows that grow (an entry in place of "Fetching the
    // Movie") to push the rows below them without pushing them out of the list, to be built and to ask again later.
    property int keptBeyondPrepared: 0

    Binding {
        target: growingList.listState
        property: "preparedBeyondView"
        value: growingList.preparedBeyondView
    }

    Loader {
        anchors.fill: parent
        sourceComponent: {
            switch (growingList.listState.content) {
            case QueryBoundState.ErrorContent:
                return errorText;
            case QueryBoundState.LoadingContent:
                return accessing;
            case QueryBoundState.EmptyContent:
                return empty;
            default:
                return rowList;
            }
        }
    }

    // This file's ids inside a component: see the README, "Qt 6.4 work-arounds".
    // qmllint disable unqualified
    Component {
        id: errorText

        PlainLabel {
            objectName: "errorText"
            text: growingList.listState.errorText
            wrapMode: Text.Wrap
        }
    }

    Component {
        id: accessing

        Item {
            objectName: "accessing"

            Column {
                anchors.centerIn: parent
                // 20 pixels to the ring itself, which the spinner draws inside its padding.
                spacing: 20 - spinner.topPadding

                PlainLabel {
                    objectName: "accessingText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Accessing the server"
                }

                LoadingSpinner {
                    id: spinner

                    objectName: "accessingSpinner"
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: true
                }
            }
        }
    }

    Component {
        id: empty

        PlainLabel {
            objectName: "empty"
            text: "Fetching the Movie"
        }
    }

    Component {
        id: rowList

        ListView {
            id: rows

            objectName: "rows"
            model: growingList.listState.rows
            delegate: growingList.row
            boundsBehavior: Flickable.StopAtBounds
            // Room at the ends for the focus outline of the first and the last row, drawn outside their edges.
            topMargin: follower.margin
            bottomMargin: follower.margin
            cacheBuffer: growingList.preparedBeyondView + growingList.keptBeyondPrepared
            Component.onCompleted: growingList.listState._scrollController = rows

            KeepFocusInView {
                id: follower

                flickable: rows
                // The focus on the last row scrolls to the very end, which grows the list as a scroll there does.
                onFocusedItemChanged: {
                    if (!focusedItem)
                        return;
                    const row = rows.indexAt(0, focusedItem.mapToItem(rows.contentItem, 0, 0).y);
                    if (row === rows.count - 1)
                        rows.positionViewAtEnd();
                }
            }
        }
    }
    // qmllint enable unqualified
}
