/*
 * Works out the carousel's pages and paces its auto-play. Pages are numbers mapped back to
 * pictures by remainder. The ticks form a chain of single-shot timers, each scheduling the next,
 * and a generation counter decides which chain is current: raising it makes pending ticks end
 * without effect, so no timer has to be cancelled.
 */
#include "app/movies/picturecarouselstate.h"

#include "app/common/appservices.h"
#include "platform/timersource.h"

#include <QPointF>
#include <algorithm>
#include <cmath>

namespace tessarine {

PictureCarouselState::PictureCarouselState(QObject *parent)
    : ServicedState(parent)
    , m_easeOut(QEasingCurve::BezierSpline)
{
    m_easeOut.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
}

void PictureCarouselState::setPictureList(const QList<QUrl> &pictureList)
{
    if (pictureList == m_pictureList)
        return;
    m_pictureList = pictureList;
    emit pictureListChanged();
}

int PictureCarouselState::pageCount() const
{
    constexpr int minimumPages = 5;
    const int pictures = int(m_pictureList.size());
    if (pictures == 0)
        return 0;
    // Rounds five up to a multiple of the picture count: 1 picture gives 5 pages, 3 give 3 * (7 /
    // 3) = 6, and 7 give 7.
    return pictures * ((minimumPages + pictures - 1) / pictures);
}

void PictureCarouselState::setTopmost(bool topmost)
{
    if (topmost == m_topmost)
        return;
    m_topmost = topmost;
    emit topmostChanged();
}

QUrl PictureCarouselState::pictureAt(int page) const
{
    if (m_pictureList.isEmpty())
        return {};
    const int count = int(m_pictureList.size());
    // In C++ the remainder of a negative page is negative, hence the second step: page -1 of 3
    // pictures gives (-1 + 3) % 3 = 2, the last one.
    return m_pictureList.at((page % count + count) % count);
}

qreal PictureCarouselState::pageScale(qreal distance) const
{
    // The page at the scroll position gets E(1), a neighbour E(0.7), and from four pages away the
    // clamp holds the input at 0.
    return m_easeOut.valueForProgress(std::clamp(1.0 - enlargeFactor * std::abs(distance), 0.0, 1.0));
}

void PictureCarouselState::servicesTaken()
{
    m_playing = true;
    scheduleTick();
}

void PictureCarouselState::pointerPressed()
{
    m_playing = false;
    // Makes the tick already waiting stale; clearing m_playing alone would not stop it.
    ++m_generation;
}

void PictureCarouselState::pointerReleased()
{
    if (m_playing || !services())
        return;
    m_playing = true;
    scheduleTick();
}

void PictureCarouselState::turnedByHand()
{
    if (m_playing)
        scheduleTick();
}

void PictureCarouselState::scheduleTick()
{
    const quint64 generation = ++m_generation;
    services()->timers().singleShot(autoPlayInterval, this, [this, generation] {
        if (generation != m_generation)
            return;
        // The next tick is scheduled even when the overlay is covered, so auto-play carries on
        // once it is topmost again. It comes before advance() so that a listener that presses or
        // turns the page can still replace it.
        scheduleTick();
        if (m_topmost)
            emit advance();
    });
}

} // namespace tessarine
