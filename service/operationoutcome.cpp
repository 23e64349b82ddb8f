/*
 * Builds the outcomes that clients and views receive, stamping each one with its time of making in
 * the private constructor that the factories share. A link result is sorted by a fixed order of
 * tests: a transport failure first, then GraphQL errors, then data.
 */
#include "service/operationoutcome.h"

namespace tessarine {

// The time takes part in the defaulted comparison, so outcomes with the same content made at
// different moments are unequal.
OperationOutcome::OperationOutcome(Source source, std::optional<QJsonObject> data, std::optional<OperationError> error)
    : m_source(source)
    , m_data(std::move(data))
    , m_error(std::move(error))
    // Kept in UTC: asking for local time looks up the time zone each time, which costs more than
    // reading a small answer.
    , m_timestamp(QDateTime::currentDateTimeUtc())
{
}

OperationOutcome OperationOutcome::loading()
{
    return OperationOutcome(Source::Loading, std::nullopt, std::nullopt);
}

OperationOutcome OperationOutcome::fromCache(const QJsonObject &data)
{
    return OperationOutcome(Source::Cache, data, std::nullopt);
}

OperationOutcome OperationOutcome::fromNetwork(const LinkResult &result, const std::optional<QJsonObject> &shownBefore)
{
    if (const auto *failure = std::get_if<TransportFailure>(&result))
        return OperationOutcome(Source::Network, shownBefore, OperationError { .transport = *failure });
    const auto &answer = std::get<ServiceAnswer>(result);
    // An empty list counts as no errors: `{"data": {}, "errors": []}` falls through to the data
    // return.
    if (answer.errors && !answer.errors->isEmpty())
        return OperationOutcome(Source::Network, shownBefore, OperationError { .graphqlErrors = *answer.errors });
    return OperationOutcome(Source::Network, answer.data, std::nullopt);
}

QString OperationOutcome::sourceName() const
{
    switch (m_source) {
    case Source::Cache:
        return QStringLiteral("cache");
    case Source::Network:
        return QStringLiteral("network");
    case Source::Loading:
        break;
    }
    return QStringLiteral("loading");
}

} // namespace tessarine
