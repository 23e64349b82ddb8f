#pragma once

#include "service/operation.h"
#include "service/operationoutcome.h"

#include <QObject>
#include <QPointer>

namespace tessarine {

class CatalogueClient;

// A running cache-and-network operation. It starts with an outcome from the cache or a loading one,
// then follows with the service's answer and with later cache answers that another operation stores.
// Destroying it closes it: answers still on their way are stored by the client and delivered to nobody.
class Watch final : public QObject {
    Q_OBJECT

public:
    ~Watch() override;

    const Operation &operation() const { return m_operation; }
    const OperationOutcome &outcome() const { return m_outcome; }
    CatalogueClient *client() const { return m_client; }

signals:
    void outcomeChanged(const tessarine::OperationOutcome &outcome);

private:
    friend class CatalogueClient;
    Watch(CatalogueClient &client, Operation operation, OperationOutcome initial);

    void deliver(const OperationOutcome &outcome);
    // Another operation stored something: a different complete answer for this one becomes a cache outcome.
    void cacheChanged();

    QPointer<CatalogueClient> m_client;
    Operation m_operation;
    OperationOutcome m_outcome;
};

} // namespace tessarine
