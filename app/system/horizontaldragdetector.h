#pragma once

#include <QQuickItem>
#include <deque>

namespace tessarine {

// Reports the end of each horizontal drag over its area with the drag's horizontal velocity in logical
// pixels per second (positive to the right). A drag released slower than the fling threshold reports 0,
// so only a quick swipe counts. Velocity comes from the events' own time stamps, never from a clock.
class HorizontalDragDetector : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    // The usual minimum fling speed of touch platforms.
    static constexpr qreal flingThreshold = 50.0;
    // Only the movement of the last moments before release counts towards the velocity.
    static constexpr quint64 velocityWindowMs = 100;

    explicit HorizontalDragDetector(QQuickItem *parent = nullptr);

signals:
    void dragEnded(qreal primaryVelocity);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;

private:
    struct Sample {
        quint64 time;
        qreal x;
    };
    void addSample(quint64 time, qreal x);
    qreal releaseVelocity() const;

    QPointF m_pressPosition;
    bool m_dragging = false;
    std::deque<Sample> m_samples;
};

} // namespace tessarine
