/*
 * Tells horizontal drags from other mouse movement and reports the speed at release. A press
 * starts a fresh sample list, moves add to it and may turn the press into a drag, and a release
 * emits dragEnded only for a drag. Release and a lost grab share one reset.
 */
#include "app/system/horizontaldragdetector.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <cmath>

namespace tessarine {

HorizontalDragDetector::HorizontalDragDetector(QQuickItem *parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

void HorizontalDragDetector::mousePressEvent(QMouseEvent *event)
{
    m_pressPosition = event->position();
    m_dragging = false;
    m_samples.clear();
    addSample(event->timestamp(), event->position().x());
    event->accept();
}

void HorizontalDragDetector::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF moved = event->position() - m_pressPosition;
    // Sideways movement must reach the platform's drag distance and exceed the vertical: with a
    // distance of 10, (12, 5) starts a drag and (12, 15) does not.
    if (!m_dragging && std::abs(moved.x()) >= QGuiApplication::styleHints()->startDragDistance()
        && std::abs(moved.x()) > std::abs(moved.y())) {
        m_dragging = true;
        setKeepMouseGrab(true);
    }
    addSample(event->timestamp(), event->position().x());
}

void HorizontalDragDetector::mouseReleaseEvent(QMouseEvent *event)
{
    addSample(event->timestamp(), event->position().x());
    if (m_dragging) {
        const qreal velocity = releaseVelocity();
        emit dragEnded(std::abs(velocity) < flingThreshold ? 0.0 : velocity);
    }
    mouseUngrabEvent();
}

void HorizontalDragDetector::mouseUngrabEvent()
{
    m_dragging = false;
    m_samples.clear();
    setKeepMouseGrab(false);
}

void HorizontalDragDetector::addSample(quint64 time, qreal x)
{
    m_samples.push_back({ time, x });
    // The newest sample always stays. After a pause longer than the window it is the only one left
    // at release, so the velocity is 0.
    while (m_samples.size() > 1 && m_samples.front().time + velocityWindowMs < time)
        m_samples.pop_front();
}

qreal HorizontalDragDetector::releaseVelocity() const
{
    if (m_samples.size() < 2)
        return 0.0;
    const Sample &first = m_samples.front();
    const Sample &last = m_samples.back();
    // Equal times would divide by zero, and the unsigned difference would wrap if time ran
    // backwards.
    if (last.time <= first.time)
        return 0.0;
    // Pixels per second, signed by direction: 30 pixels left in 50 ms gives -600.
    return (last.x - first.x) * 1000.0 / qreal(last.time - first.time);
}

} // namespace tessarine
