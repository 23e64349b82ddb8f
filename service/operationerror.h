#pragma once

#include "service/graphqlerror.h"
#include "service/transportfailure.h"

#include <QList>
#include <optional>

namespace tessarine {

// Why an operation failed: a transport failure, GraphQL errors from the service, or both.
struct OperationError {
    std::optional<TransportFailure> transport {};
    GraphQLErrorList graphqlErrors {};

    // What a screen shows in place of its content.
    QString text() const;
    bool operator==(const OperationError &) const = default;
};

} // namespace tessarine
