/*
 * Stores each delivered outcome before announcing it, so a listener that calls outcome() reads the
 * new one.
 */
#include "service/watch.h"

namespace tessarine {

Watch::Watch(Operation operation, OperationOutcome initial)
    : m_operation(std::move(operation))
    , m_outcome(std::move(initial))
{
}

void Watch::deliver(const OperationOutcome &outcome)
{
    m_outcome = outcome;
    emit outcomeChanged(m_outcome);
}

} // namespace tessarine
