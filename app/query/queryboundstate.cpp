/*
 * Drives the query-bound view: completion hands it the operation and starts it, and each outcome
 * reaches the subclass before the signal goes out.
 */
#include "app/query/queryboundstate.h"

namespace tessarine {

QueryBoundState::QueryBoundState(QObject *parent)
    : ServicedState(parent)
{
    connect(&m_view, &QueryBoundView::activeChanged, this, &QueryBoundState::activeChanged);
}

void QueryBoundState::componentComplete()
{
    ServicedState::componentComplete();
    // Not done in the constructor, where the subclass's operation() cannot be called yet.
    m_view.setOperation(operation());
    m_view.start();
}

void QueryBoundState::operationChanged()
{
    m_view.setOperation(operation());
}

void QueryBoundState::takeOutcome()
{
    outcomeArrived();
    emit outcomeChanged();
}

QueryBoundState::Content QueryBoundState::content() const
{
    if (outcome().hasError())
        return ErrorContent;
    // Data that comes while still loading stays behind the spinner.
    if (outcome().isLoading() || !outcome().hasData())
        return LoadingContent;
    return DataContent;
}

} // namespace tessarine
