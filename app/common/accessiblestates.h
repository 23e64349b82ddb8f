#pragma once

#include <QAccessible>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tessarine {

// The states a screen reader needs that Qt Quick's Accessible cannot tell: a spinner's busy state, whether a
// title's content is open, and a screen hidden behind a modal popup. Attached to an item (`AccessibleStates.busy:
// running`), it has the item served to the accessibility bus by our own interface (installAccessibleStates), which
// takes the role, the name and the actions from the item's Accessible and adds these states.
class AccessibleStates : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AccessibleStates is attached to an item.")
    // Named in full: Qt 6.4's type registrar writes the attached type as spelled, and the QML tools look it up so.
    QML_ATTACHED(tessarine::AccessibleStates)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    Q_PROPERTY(bool expandable READ expandable WRITE setExpandable NOTIFY expandableChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    // While set, nothing inside the item is on the bus and the item itself is not shown there.
    Q_PROPERTY(bool contentHidden READ contentHidden WRITE setContentHidden NOTIFY contentHiddenChanged)

public:
    explicit AccessibleStates(QObject *parent = nullptr);

    static AccessibleStates *qmlAttachedProperties(QObject *object);
    // The states attached to `object`, if any.
    static AccessibleStates *of(const QObject *object);

    bool busy() const { return m_busy; }
    // Whether the item tells a busy state at all: a spinner, which a screen reader takes for a progress bar. Qt's
    // controls put their own role back over the one QML gives them whenever a reader comes, so it is kept here.
    bool tellsBusy() const { return m_tellsBusy; }
    void setBusy(bool busy);
    bool expandable() const { return m_expandable; }
    void setExpandable(bool expandable);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    bool contentHidden() const { return m_contentHidden; }
    void setContentHidden(bool hidden);

signals:
    void busyChanged();
    void expandableChanged();
    void expandedChanged();
    void contentHiddenChanged();

private:
    void announce(const QAccessible::State &changed);

    bool m_busy = false;
    bool m_tellsBusy = false;
    bool m_expandable = false;
    bool m_expanded = false;
    bool m_contentHidden = false;
};

// Serves every item that carries AccessibleStates through our interface; once, before the first window shows.
void installAccessibleStates();

} // namespace tessarine
