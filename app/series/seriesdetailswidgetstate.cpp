/*
 * Drives an expandable card's list of children, whose row limit is 0 while collapsed and the
 * visible count while expanded. Expanding and loading more go through setState, which updates the
 * limit before it emits changed.
 */
#include "app/series/seriesdetailswidgetstate.h"

#include "app/common/appservices.h"
#include "platform/timersource.h"

namespace tessarine {

template <typename Change> void SeriesDetailsWidgetState::setState(Change change)
{
    change();
    m_episodes.setLimit(m_isExpanded ? m_visibleChildCount : 0);
    emit changed();
}

void SeriesDetailsWidgetState::setChildNames(const QStringList &names)
{
    if (names == m_childNames)
        return;
    m_childNames = names;
    m_episodes.setNames(names);
    emit childNamesChanged();
    emit changed();
}

void SeriesDetailsWidgetState::toggleExpanded()
{
    setState([this] { m_isExpanded = !m_isExpanded; });
}

void SeriesDetailsWidgetState::_loadMoreChildren()
{
    // Without services no timer could end the pause, so the loading mark is not set.
    if (!services())
        return;
    setState([this] { m_isLoadingMore = true; });
    // The card as context: a card gone by the time the pause ends is not touched.
    services()->timers().singleShot(loadMorePause, this, [this] {
        // Both fields change in one step, so listeners hear once.
        setState([this] {
            m_isLoadingMore = false;
            m_visibleChildCount += batch;
        });
    });
}

} // namespace tessarine
