#include "service/transportfailure.h"

namespace tessarine {
namespace {

QString orNull(const QString &part)
{
    return part.isEmpty() ? QStringLiteral("null") : part;
}

} // namespace

// Every kind keeps a "stack trace" part: C++ failures carry none, so it always reads null rather than
// pretending to a trace we do not have.
QString TransportFailure::text() const
{
    switch (kind) {
    case Kind::Send:
        return QStringLiteral("Request could not be sent (error: %1, stack trace: null, answer: null)")
            .arg(orNull(error));
    case Kind::BrokenAnswer:
        return QStringLiteral("Failed to connect to %1: %2").arg(address, error);
    case Kind::Decoding:
        return QStringLiteral("Answer could not be read (error: %1, stack trace: null)").arg(orNull(error));
    case Kind::Server:
        return QStringLiteral("Service reported a failure (error: null, stack trace: null, answer: %1)")
            .arg(answer ? answer->text() : QStringLiteral("null"));
    case Kind::Other:
        break;
    }
    return QStringLiteral("Operation could not run (error: %1, stack trace: null)").arg(orNull(error));
}

} // namespace tessarine
