import QtQuick
import QtQuick.Templates as T

// Scrolls `flickable` whenever the keyboard moves the focus onto an item inside it that lies partly out of
// view, just far enough that the item shows whole (its top, if it is taller than the view), and again while
// it keeps the focus and the content changes size, until the user moves the view away from it. The pointer
// never needs this: it only reaches what is shown, so the view stays where the user looks while a control the
// pointer focused changes the content around it.
Item {
    id: follower

    required property Flickable flickable
    // Room kept around the focused item: a focus outline reaches this far beyond its item's edges.
    readonly property int margin: 3
    // The item inside the flickable that has the focus, if any.
    property Item focusedItem
    // Whether the view still follows the focused item: the user scrolling elsewhere stops it until the focus moves.
    property bool _following: false

    function liesInside(item) {
        for (let ancestor = item; ancestor; ancestor = ancestor.parent) {
            if (ancestor === follower.flickable.contentItem)
                return true;
        }
        return false;
    }

    // The item shows with its focus outline, which may reach beyond its edges; never past the content's ends.
    function reveal(item) {
        if (!item)
            return;
        const top = item.mapToItem(flickable.contentItem, 0, 0).y - margin;
        const height = item.height + 2 * margin;
        let y = flickable.contentY;
        if (top + height > y + flickable.height)
            y = top + height - flickable.height;
        if (top < y)
            y = top;
        const first = flickable.originY - flickable.topMargin;
        const last = Math.max(first, flickable.originY + flickable.contentHeight + flickable.bottomMargin - flickable.height);
        flickable.contentY = Math.min(Math.max(y, first), last);
    }

    Connections {
        target: follower.Window.window

        function onActiveFocusItemChanged() {
            // Also called while the view is being torn down, when the follower is already gone.
            if (!follower)
                return;
            const item = follower.Window.activeFocusItem;
            // Only the keyboard's own stops are followed: not a control the pointer gave the focus, nor one that took it
            // over from another (a button that replaced a spinner), nor a scope that takes it when its focused item goes.
            const reason = (item as T.Control)?.focusReason ?? Qt.TabFocusReason;
            const keyboardStop = item && item.activeFocusOnTab && (reason === Qt.TabFocusReason
                || reason === Qt.BacktabFocusReason || reason === Qt.ShortcutFocusReason);
            follower.focusedItem = keyboardStop && follower.liesInside(item) ? item : null;
            follower._following = follower.focusedItem !== null;
            follower.reveal(follower.focusedItem);
        }
    }

    // Rows growing or shrinking, as cards do when their pictures arrive, move the focused item too.
    Connections {
        target: follower.flickable

        function onContentHeightChanged() {
            if (follower._following)
                follower.reveal(follower.focusedItem);
        }

        function onMovementStarted() {
            follower._following = false;
        }
    }
}
