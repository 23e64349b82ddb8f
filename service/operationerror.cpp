/*
 * Puts both causes of a failure into one message; filling them in with a single call keeps a "%2"
 * inside the transport text literal.
 */
#include "service/operationerror.h"

namespace tessarine {

QString OperationError::text() const
{
    return QStringLiteral("Catalogue operation failed (transport failure: %1, GraphQL errors: %2)")
        .arg(transport ? transport->text() : QStringLiteral("null"), graphqlErrors.text());
}

} // namespace tessarine
