#pragma once

#include "service/operation.h"
#include "service/operationoutcome.h"

#include <QObject>

namespace tessarine {

// A running cache-and-network operation. It starts with an outcome from the cache or a loading one,
// then follows with the service's answer and with later cache answers that another operation stores.
// The client that made it hands it those outcomes; the watch only keeps the latest and reports it.
// Destroying it closes it: answers still on their way are stored by the client and delivered to nobody.
class Watch final : public QObject {
    Q_OBJECT

public:
    const Operation &operation() const { return m_operation; }
    const OperationOutcome &outcome() const { return m_outcome; }

signals:
    void outcomeChanged(const tessarine::OperationOutcome &outcome);

private:
    friend class CatalogueClient; // makes watches and hands them their outcomes
    Watch(Operation operation, OperationOutcome initial);

    void deliver(const OperationOutcome &outcome);

    Operation m_operation;
    OperationOutcome m_outcome;
};

} // namespace tessarine
