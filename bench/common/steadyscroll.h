#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QQuickItem;
class QQuickWindow;

namespace tessarine::bench {

// Scrolls a list down by the same step once a tick of a 60 Hz pace, to the end of its content, the way a display's
// refresh would pace it. The step is taken at the start of the first frame the platform draws after the tick, so a
// frame's time runs from the list's move (the rows it builds included) to the frame being shown, and the idle time
// the platform leaves between a frame asked for and its drawing is no part of it. A frame late past a tick moves the
// list once all the same: the next step waits for the next tick, as it would for the next refresh.
class SteadyScroll : public QObject {
    Q_OBJECT

public:
    static constexpr double pixelsPerSecond = 5000;
    static constexpr double ticksPerSecond = 60;

    explicit SteadyScroll(QQuickWindow &window);

    // `list` is a Flickable (a ListView for the rows in view), scrolled on from where it is.
    void start(QQuickItem &list);
    void stop();
    bool running() const { return !m_list.isNull() && m_running; }
    // The row at the view's bottom edge after the latest step; -1 before the first since start().
    int lastRowInView() const { return m_lastRowInView; }
    bool atBottom() const { return m_atBottom; }
    // Frames the window showed while scrolling in which the list had not moved (what else in it asked to be drawn),
    // since start().
    int framesWithoutStep() const { return m_framesWithoutStep; }
    // Ticks of the pace that passed with no step taken, a frame before them still to be shown (what a display would
    // show as a repeated frame), since start().
    int ticksMissed() const { return m_ticksMissed; }

signals:
    // A frame that moved the list by a whole step is shown, `milliseconds` after the step.
    void stepShown(double milliseconds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step();
    void frameShown();
    qint64 tickAtNs(qint64 tick) const;
    void waitForTick();

    QQuickWindow &m_window;
    QPointer<QQuickItem> m_list;
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_startNs = 0;
    qint64 m_nextTick = 0;
    qint64 m_stepNs = -1;
    bool m_wholeStep = false;
    bool m_running = false;
    int m_lastRowInView = -1;
    bool m_atBottom = false;
    int m_framesWithoutStep = 0;
    int m_ticksMissed = 0;
};

} // namespace tessarine::bench
