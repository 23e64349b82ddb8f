#include "app/query/queryboundstate.h"

namespace tessarine {

void QueryBoundState::setQuery(QueryBoundView *query)
{
    if (m_query == query)
        return;
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    if (m_query) {
        connect(m_query, &QueryBoundView::outcomeChanged, this, &QueryBoundState::takeOutcome);
        operationChanged();
        takeOutcome();
    }
    emit queryChanged();
}

void QueryBoundState::operationChanged()
{
    if (!m_query)
        return;
    m_query->setOperation(operation());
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
    if (m_query->outcome() == m_outcome)
        return;
    m_outcome = m_query->outcome();
    outcomeArrived();
    emit outcomeChanged();
}

} // namespace tessarine
