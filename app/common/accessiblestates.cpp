/*
 * Keeps the extra accessibility states attached to an item and tells assistive tools when they
 * change. A factory gives items that carry such states a StatefulItemAccessible, which reads the
 * values back from here. Each setter stores the new value before it announces the change, so a
 * reader that asks during the event already gets the new state.
 */
#include "app/common/accessiblestates.h"

#include "app/common/statefulitemaccessible.h"

#include <QQmlEngine>

namespace tessarine {

namespace {

QAccessibleInterface *statefulItemFactory(const QString & /*className*/, QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    // Null leaves the item to the other factories, so items without attached states are served as
    // usual.
    return item && AccessibleStates::of(item) ? new StatefulItemAccessible(item) : nullptr;
}

} // namespace

AccessibleStates::AccessibleStates(QObject *parent)
    : QObject(parent)
{
    // Qt Quick may have served the item already, as the Accessible it was given first announced it; that interface
    // would stand in ours' place.
    if (QAccessible::isActive() && parent) {
        QAccessibleInterface *served = QAccessible::queryAccessibleInterface(parent);
        // Once the earlier interface is deleted, the next query goes through the factories again
        // and can reach ours.
        if (served && !dynamic_cast<StatefulItemAccessible *>(served))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(served));
    }
}

AccessibleStates *AccessibleStates::qmlAttachedProperties(QObject *object)
{
    return new AccessibleStates(object);
}

AccessibleStates *AccessibleStates::of(const QObject *object)
{
    // The false asks only for an existing object. Creating one here would attach states to every
    // item the factory looks at.
    return qobject_cast<AccessibleStates *>(qmlAttachedPropertiesObject<AccessibleStates>(object, false));
}

void AccessibleStates::setBusy(bool busy)
{
    // Set before the comparison: `busy: false` equals the default and returns early, yet the item
    // must already count as one that tells a busy state.
    m_tellsBusy = true;
    if (m_busy == busy)
        return;
    m_busy = busy;
    // The bits in this event name which states changed, not their new values, so busy is set here
    // even when the item stops being busy.
    QAccessible::State changed;
    changed.busy = true;
    announce(changed);
    emit busyChanged();
}

void AccessibleStates::setExpandable(bool expandable)
{
    if (m_expandable == expandable)
        return;
    m_expandable = expandable;
    QAccessible::State changed;
    changed.expandable = true;
    announce(changed);
    emit expandableChanged();
}

void AccessibleStates::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    QAccessible::State changed;
    // The interface derives collapsed as the opposite of expanded, so both change together.
    changed.expanded = true;
    changed.collapsed = true;
    announce(changed);
    emit expandedChanged();
}

void AccessibleStates::setContentHidden(bool hidden)
{
    if (m_contentHidden == hidden)
        return;
    m_contentHidden = hidden;
    QAccessible::State changed;
    changed.invisible = true;
    announce(changed);
    if (QAccessible::isActive()) {
        QAccessibleEvent shown(parent(), hidden ? QAccessible::ObjectHide : QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
    emit contentHiddenChanged();
}

void AccessibleStates::announce(const QAccessible::State &changed)
{
    if (!QAccessible::isActive() || !parent())
        return;
    QAccessibleStateChangeEvent event(parent(), changed);
    QAccessible::updateAccessibility(&event);
}

void installAccessibleStates()
{
    QAccessible::installFactory(statefulItemFactory);
}

} // namespace tessarine
