/*
 * Presents an item to assistive tools by combining what its attached QML Accessible says with the
 * states held in AccessibleStates. Parent and children are worked out from the item tree on each
 * call, skipping items that have no interface, so nothing cached here can go stale. The code
 * relies on the item carrying AccessibleStates, which statefulItemFactory checks before it creates
 * this interface.
 */
#include "app/common/statefulitemaccessible.h"

#include "app/common/accessiblestates.h"

#include <QQuickWindow>

namespace tessarine {

namespace {

// The Accessible that QML or the control itself attached to `item`: Qt Quick offers no public way to it but the
// object tree, where it is one of the item's children.
QObject *qtAccessibleOf(const QQuickItem *item)
{
    const QObjectList &children = item->children();
    for (QObject *child : children) {
        // Matched by class name because the type is private to Qt Quick; its values are likewise
        // read by property name.
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

bool flag(const QObject *attached, const char *name)
{
    // False as well when there is no Accessible or it lacks the property.
    return attached && attached->property(name).toBool();
}

// The nearest items beneath `item` that a screen reader meets, in the order Qt Quick gives them.
void collectAccessible(const QQuickItem *item, QList<QQuickItem *> &found)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        // The descent stops at an accessible item, whose own descendants are its children to
        // report. An item without an interface is passed through, so its accessible descendants
        // move up a level.
        if (QAccessible::queryAccessibleInterface(child))
            found.append(child);
        else
            collectAccessible(child, found);
    }
}

} // namespace

StatefulItemAccessible::StatefulItemAccessible(QQuickItem *item)
    : QAccessibleObject(item)
{
}

QQuickItem *StatefulItemAccessible::item() const
{
    // The cast holds because the constructor accepts nothing but a QQuickItem.
    return static_cast<QQuickItem *>(object());
}

QWindow *StatefulItemAccessible::window() const
{
    return item()->window();
}

QAccessibleInterface *StatefulItemAccessible::parent() const
{
    const QQuickWindow *itemWindow = item()->window();
    const QQuickItem *content = itemWindow ? itemWindow->contentItem() : nullptr;
    for (QQuickItem *above = item()->parentItem(); above; above = above->parentItem()) {
        // Reaching the content item means no accessible ancestor lies between, so the window
        // itself is the parent. Outside a window `content` is null and never matches, and the walk
        // may end with no parent.
        if (above == content)
            return QAccessible::queryAccessibleInterface(item()->window());
        if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(above))
            return accessible;
    }
    return nullptr;
}

QList<QQuickItem *> StatefulItemAccessible::accessibleChildren() const
{
    QList<QQuickItem *> found;
    // Hidden content empties the list, and with it the child count, the lookup by index and the
    // hit test, which all start from here.
    if (!AccessibleStates::of(item())->contentHidden())
        collectAccessible(item(), found);
    return found;
}

QAccessibleInterface *StatefulItemAccessible::child(int index) const
{
    const QList<QQuickItem *> children = accessibleChildren();
    return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index)) : nullptr;
}

int StatefulItemAccessible::childCount() const
{
    return int(accessibleChildren().size());
}

int StatefulItemAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // A child that is not a Quick item casts to null, which is not in the list, so the answer is
    // -1 as for a null child.
    return child ? int(accessibleChildren().indexOf(qobject_cast<QQuickItem *>(child->object()))) : -1;
}

QAccessibleInterface *StatefulItemAccessible::childAt(int x, int y) const
{
    const QList<QQuickItem *> children = accessibleChildren();
    // The topmost first: a later child is drawn over an earlier one.
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(children.at(i));
        // Returns a direct child only, even where the point lies on something deeper inside it.
        if (accessible && accessible->rect().contains(x, y))
            return accessible;
    }
    return nullptr;
}

QString StatefulItemAccessible::text(QAccessible::Text kind) const
{
    const QObject *attached = qtAccessibleOf(item());
    if (!attached)
        return {};
    switch (kind) {
    case QAccessible::Name:
        return attached->property("name").toString();
    case QAccessible::Description:
        return attached->property("description").toString();
    default:
        return {};
    }
}

QRect StatefulItemAccessible::rect() const
{
    const QQuickWindow *itemWindow = item()->window();
    if (!itemWindow)
        return {};
    const QRectF inScene = item()->mapRectToScene(QRectF(0, 0, item()->width(), item()->height()));
    // Rounds outwards so the whole item is covered: from x 10.6 with width 20, the box runs from
    // 10 to 31. The window's global position then turns scene coordinates into screen ones.
    return inScene.toAlignedRect().translated(itemWindow->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role StatefulItemAccessible::role() const
{
    // Comes before the attached role, so an item that tells a busy state stays a progress bar
    // whatever role its control sets.
    if (AccessibleStates::of(item())->tellsBusy())
        return QAccessible::ProgressBar;
    const QObject *attached = qtAccessibleOf(item());
    return attached ? qvariant_cast<QAccessible::Role>(attached->property("role")) : QAccessible::Client;
}

QAccessible::State StatefulItemAccessible::state() const
{
    const QObject *attached = qtAccessibleOf(item());
    const AccessibleStates *added = AccessibleStates::of(item());
    const QQuickWindow *itemWindow = item()->window();
    QAccessible::State state;
    state.focusable = flag(attached, "focusable") || item()->activeFocusOnTab();
    state.focused = flag(attached, "focused") || item()->hasActiveFocus();
    state.selectable = flag(attached, "selectable");
    state.selected = flag(attached, "selected");
    state.pressed = flag(attached, "pressed");
    state.readOnly = flag(attached, "readOnly");
    // One reason is enough: no window, a hidden window, a hidden item, an opacity of about zero,
    // or content marked hidden.
    state.invisible = !itemWindow || !itemWindow->isVisible() || !item()->isVisible() || qFuzzyIsNull(item()->opacity())
        || added->contentHidden();
    state.busy = added->busy();
    state.expandable = added->expandable();
    // An item that is not expandable is neither expanded nor collapsed; an expandable one is
    // exactly one of the two.
    state.expanded = added->expandable() && added->expanded();
    state.collapsed = added->expandable() && !added->expanded();
    return state;
}

void *StatefulItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return QAccessibleObject::interface_cast(type);
}

QStringList StatefulItemAccessible::actionNames() const
{
    QStringList names;
    // Press is offered by role and focus by state, so a focusable button lists both and a plain
    // text item neither.
    switch (role()) {
    case QAccessible::Button:
    case QAccessible::Link:
    case QAccessible::MenuItem:
        names.append(pressAction());
        break;
    default:
        break;
    }
    if (state().focusable)
        names.append(setFocusAction());
    return names;
}

void StatefulItemAccessible::doAction(const QString &actionName)
{
    // Focus goes straight to the item and needs no Accessible. A press is invoked by name on the
    // attached object, and without one it is ignored, as is any unknown action.
    if (actionName == setFocusAction())
        item()->forceActiveFocus(Qt::OtherFocusReason);
    else if (QObject *attached = qtAccessibleOf(item()); attached && actionName == pressAction())
        QMetaObject::invokeMethod(attached, "pressAction");
}

QStringList StatefulItemAccessible::keyBindingsForAction(const QString & /*actionName*/) const
{
    return {};
}

} // namespace tessarine
