#include "service/watch.h"

#include "service/catalogueclient.h"

namespace tessarine {

Watch::Watch(CatalogueClient &client, Operation operation, OperationOutcome initial)
    : m_client(&client)
    , m_operation(std::move(operation))
    , m_outcome(std::move(initial))
{
}

Watch::~Watch()
{
    if (m_client)
        m_client->m_watches.removeOne(this);
}

void Watch::deliver(const OperationOutcome &outcome)
{
    m_outcome = outcome.keepingDataOf(m_outcome);
    emit outcomeChanged(m_outcome);
}

void Watch::cacheChanged()
{
    // A failed watch keeps its error outcome until it is made anew.
    if (!m_client || m_outcome.hasError())
        return;
    const std::optional<QJsonObject> data = m_client->cache().read(m_operation);
    if (data && data != m_outcome.data())
        deliver(OperationOutcome::fromCache(*data));
}

} // namespace tessarine
