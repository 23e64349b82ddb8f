/*
 * Carries outcomes from the query view to the subclass and then to the bindings. Completion sets
 * the operation and starts the view, and an outcome equal to the held one goes no further than
 * takeOutcome.
 */
#include "app/query/queryboundstate.h"

namespace tessarine {

QueryBoundState::QueryBoundState(QObject *parent)
    : ServicedState(parent)
{
    connect(&m_view, &QueryBoundView::outcomeChanged, this, &QueryBoundState::takeOutcome);
    connect(&m_view, &QueryBoundView::activeChanged, this, &QueryBoundState::activeChanged);
}

void QueryBoundState::componentComplete()
{
    ServicedState::componentComplete();
    // The operation is virtual, so it is asked for here and not in the constructor, where the
    // subclass is not yet built.
    m_view.setOperation(operation());
    m_view.start();
}

void QueryBoundState::operationChanged()
{
    m_view.setOperation(operation());
}

QueryBoundState::Content QueryBoundState::content() const
{
    if (m_outcome.hasError())
        return ErrorContent;
    if (m_outcome.isLoading() || !m_outcome.hasData())
        return LoadingContent;
    return DataContent;
}

void QueryBoundState::takeOutcome()
{
    if (m_view.outcome() == m_outcome)
        return;
    m_outcome = m_view.outcome();
    outcomeArrived();
    emit outcomeChanged();
}

} // namespace tessarine
