#pragma once

#include "service/operationerror.h"
#include "service/responsereader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QVariantMap>
#include <optional>

namespace tessarine {

// The result of one operation as a client or a query-bound view hands it over. Views test the error
// first: an outcome with an error may still carry the data of the view's previous outcome.
class OperationOutcome {
    Q_GADGET
    Q_PROPERTY(QString source READ sourceName)
    Q_PROPERTY(bool isLoading READ isLoading)
    Q_PROPERTY(bool hasData READ hasData)
    Q_PROPERTY(QVariantMap data READ dataMap)
    Q_PROPERTY(bool hasError READ hasError)
    Q_PROPERTY(QString errorText READ errorText)
    Q_PROPERTY(QDateTime timestamp READ timestamp)

public:
    enum class Source { Loading, Cache, Network };

    // A loading outcome; the factories below stamp the time they are made.
    OperationOutcome() = default;
    static OperationOutcome loading();
    static OperationOutcome fromCache(const QJsonObject &data);
    // Under the error policy every operation here uses: GraphQL errors replace the answer's data, and an error
    // outcome carries the data of the outcome it follows (`shownBefore`), if that had any.
    static OperationOutcome fromNetwork(
        const LinkResult &result, const std::optional<QJsonObject> &shownBefore = std::nullopt);

    Source source() const { return m_source; }
    const std::optional<QJsonObject> &data() const { return m_data; }
    const std::optional<OperationError> &error() const { return m_error; }
    // Local date and time.
    QDateTime timestamp() const { return m_timestamp.toLocalTime(); }

    QString sourceName() const;
    bool isLoading() const { return m_source == Source::Loading; }
    bool hasData() const { return m_data.has_value(); }
    QVariantMap dataMap() const { return m_data ? m_data->toVariantMap() : QVariantMap(); }
    // The data's root field `name`; undefined without data.
    QJsonValue dataField(QLatin1String name) const { return m_data ? m_data->value(name) : QJsonValue(); }
    bool hasError() const { return m_error.has_value(); }
    QString errorText() const { return m_error ? m_error->text() : QString(); }

    bool operator==(const OperationOutcome &) const = default;

private:
    OperationOutcome(Source source, std::optional<QJsonObject> data, std::optional<OperationError> error);

    Source m_source = Source::Loading;
    std::optional<QJsonObject> m_data;
    std::optional<OperationError> m_error;
    QDateTime m_timestamp;
};

} // namespace tessarine
