/*
 * Works out whether an item can be seen and signals only when the answer changes. It looks again
 * when the item's visibility or window changes and on each frame its window prepares, since
 * scrolling or moving an ancestor need not signal the item itself.
 */
#include "app/common/onscreen.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace tessarine {

OnScreen::OnScreen(QObject *attachee)
    : QObject(attachee)
    , m_item(qobject_cast<QQuickItem *>(attachee))
{
    if (!m_item)
        return;
    connect(m_item, &QQuickItem::windowChanged, this, &OnScreen::watchWindow);
    connect(m_item, &QQuickItem::visibleChanged, this, &OnScreen::look);
    watchWindow();
}

OnScreen *OnScreen::qmlAttachedProperties(QObject *object)
{
    return new OnScreen(object);
}

void OnScreen::watchWindow()
{
    // The former window's frames must no longer trigger a look. On the first call the connection
    // is empty and this does nothing.
    disconnect(m_frames);
    m_window = m_item->window();
    if (m_window)
        m_frames = connect(m_window, &QQuickWindow::afterAnimating, this, &OnScreen::look);
    look();
}

void OnScreen::look()
{
    const bool shown = seen();
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

bool OnScreen::seen() const
{
    if (!m_item || !m_window || !m_item->isVisible())
        return false;
    // Starts from the whole window and shrinks with each clipping ancestor. In a window 600 high,
    // a row starting at 700 misses the area and is not seen.
    QRectF area(QPointF(0, 0), m_window->size());
    for (QQuickItem *outer = m_item->parentItem(); outer && !area.isEmpty(); outer = outer->parentItem()) {
        if (outer->clip())
            area &= outer->mapRectToScene(outer->clipRect());
    }
    return area.intersects(m_item->mapRectToScene(m_item->boundingRect()));
}

} // namespace tessarine
