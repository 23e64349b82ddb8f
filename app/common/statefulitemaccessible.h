#pragma once

#include <QAccessibleObject>
#include <QQuickItem>

namespace tessarine {

// How a screen reader meets an item that carries AccessibleStates: the role, the name, the description, the states
// and the actions the item's Accessible gives, as Qt Quick serves them, with the attached states added. Its
// children are the accessible items beneath it, none while its content is hidden.
class StatefulItemAccessible : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit StatefulItemAccessible(QQuickItem *item);

    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text kind) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QQuickItem *item() const;
    QList<QQuickItem *> accessibleChildren() const;
};

} // namespace tessarine
