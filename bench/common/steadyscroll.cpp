/*
 * Moves a list down at a fixed pace and times each move until its frame is shown. The single-shot
 * timer asks the window for a frame, the event filter makes the step when the update request
 * arrives, and frameShown() measures it and sets the timer for the next tick. m_stepNs holds the
 * time of the step whose frame is awaited, or -1 when there is none, so a second step cannot start
 * before the first is shown.
 */
#include "bench/common/steadyscroll.h"

#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace tessarine::bench {

namespace {

constexpr double tickNs = 1e9 / SteadyScroll::ticksPerSecond;
constexpr double stepPixels = SteadyScroll::pixelsPerSecond / SteadyScroll::ticksPerSecond;

double realProperty(const QQuickItem &item, const char *name)
{
    return item.property(name).toDouble();
}

} // namespace

SteadyScroll::SteadyScroll(QQuickWindow &window)
    : m_window(window)
{
    m_clock.start();
    m_tick.setSingleShot(true);
    m_tick.setTimerType(Qt::PreciseTimer);
    // The tick only asks for a frame; the step waits for the frame's start.
    connect(&m_tick, &QTimer::timeout, &m_window, &QQuickWindow::requestUpdate);
    connect(&m_window, &QQuickWindow::frameSwapped, this, &SteadyScroll::frameShown);
    m_window.installEventFilter(this);
}

void SteadyScroll::start(QQuickItem &list)
{
    m_list = &list;
    m_running = true;
    m_stepNs = -1;
    m_lastRowInView = -1;
    m_atBottom = false;
    m_ticksMissed = 0;
    m_framesWithoutStep = 0;
    m_startNs = m_clock.nsecsElapsed();
    m_nextTick = 0;
    waitForTick();
}

void SteadyScroll::stop()
{
    m_running = false;
    m_stepNs = -1;
    m_tick.stop();
}

bool SteadyScroll::eventFilter(QObject *watched, QEvent *event)
{
    // The step is made before the window handles the request, so that the frame it starts can show
    // the new position.
    if (watched == &m_window && event->type() == QEvent::UpdateRequest && running() && m_stepNs < 0
        && m_clock.nsecsElapsed() >= tickAtNs(m_nextTick))
        step();
    return QObject::eventFilter(watched, event);
}

void SteadyScroll::step()
{
    QQuickItem &list = *m_list;
    const double origin = realProperty(list, "originY");
    const double contentY = realProperty(list, "contentY");
    // A list shorter than its view has nowhere to go.
    const double bottom = std::max(origin, realProperty(list, "contentHeight") - list.height() + origin);
    const double target = std::min(contentY + stepPixels, bottom);
    m_stepNs = m_clock.nsecsElapsed();
    list.setProperty("contentY", target);
    // A last step cut short by the bottom is still timed, but not reported through stepShown.
    m_wholeStep = contentY + stepPixels <= bottom;
    QMetaObject::invokeMethod(&list, "indexAt", Q_RETURN_ARG(int, m_lastRowInView), Q_ARG(qreal, 0),
        Q_ARG(qreal, target + list.height() - 1));
    m_atBottom = target >= bottom;
    if (target == contentY) {
        // Nothing moved, so no frame will show the step: the list waits for rows at the next tick.
        m_stepNs = -1;
        ++m_nextTick;
        waitForTick();
    }
}

void SteadyScroll::frameShown()
{
    if (!running())
        return;
    const qint64 now = m_clock.nsecsElapsed();
    if (m_stepNs < 0) {
        ++m_framesWithoutStep;
        return;
    }
    const double milliseconds = double(now - m_stepNs) / 1e6;
    m_stepNs = -1;
    // The first tick of the pace still to come: a late frame skips those it missed.
    const qint64 nextTick = std::max(m_nextTick + 1, qint64(std::floor(double(now - m_startNs) / tickNs)) + 1);
    // If tick 5's frame is shown 7.4 ticks after the start, the next is tick 8, and 8 - 5 - 1
    // counts ticks 6 and 7 as missed.
    m_ticksMissed += int(nextTick - m_nextTick - 1);
    m_nextTick = nextTick;
    waitForTick();
    if (m_wholeStep)
        emit stepShown(milliseconds);
}

qint64 SteadyScroll::tickAtNs(qint64 tick) const
{
    // Counted from the start and not from the previous tick, so rounding does not add up.
    return m_startNs + std::llround(double(tick) * tickNs);
}

void SteadyScroll::waitForTick()
{
    const qint64 waitNs = std::max<qint64>(0, tickAtNs(m_nextTick) - m_clock.nsecsElapsed());
    // Rounded up, 16.2 ms to 17: a timer firing before the tick would ask for a frame in which the
    // event filter refuses to step, and nothing here would set the timer again.
    m_tick.start(std::chrono::ceil<std::chrono::milliseconds>(std::chrono::nanoseconds(waitNs)));
}

} // namespace tessarine::bench
