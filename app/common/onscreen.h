#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace tessarine {

// Whether an item can be seen: visible, and its box inside the window and inside every clipping item around it.
// A list keeps rows beyond its edges (culled, yet visible), and an animation running there asks for a frame after
// every frame all the same, so an idle window would never stop drawing; what only moves for the eye runs while
// `shown` (`running: OnScreen.shown`). Looked at again as each frame is prepared, before the scene is synchronised:
// whatever brings an item into view (a scroll, a resize, a popup closing) draws a frame, and that frame already
// runs its animation.
class OnScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("OnScreen is attached to an item.")
    // Named in full: Qt 6.4's type registrar writes the attached type as spelled, and the QML tools look it up so.
    QML_ATTACHED(tessarine::OnScreen)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit OnScreen(QObject *attachee);

    static OnScreen *qmlAttachedProperties(QObject *object);

    bool shown() const { return m_shown; }

signals:
    void shownChanged();

private:
    void watchWindow();
    void look();
    bool seen() const;

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frames;
    bool m_shown = false;
};

} // namespace tessarine
