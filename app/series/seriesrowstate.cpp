/*
 * Asks for one series by name and flattens each answer into the fields its card reads. Every
 * outcome refills all of them, so nothing of an earlier answer stays.
 */
#include "app/series/seriesrowstate.h"

#include "app/documents/wiredocuments.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tessarine {

SeriesRowState::SeriesRowState(QObject *parent)
    : QueryBoundState(parent)
{
}

void SeriesRowState::setName(const QString &name)
{
    if (name == m_name)
        return;
    // Stored first, because operationChanged() calls operation(), which reads it.
    m_name = name;
    emit nameChanged();
    operationChanged();
}

Operation SeriesRowState::operation() const
{
    return wireOperation(WireDocument::Series, { { QLatin1String("seriesName"), m_name } });
}

void SeriesRowState::outcomeArrived()
{
    const QJsonValue entryValue = outcome().dataField(QLatin1String("series"));
    m_hasEntry = entryValue.isObject();
    const QJsonObject entry = entryValue.toObject();
    const QJsonValue title = entry.value(QLatin1String("series_name"));
    m_seriesName = title.isString() ? std::optional(title.toString()) : std::nullopt;
    // A missing level or one of the wrong type converts to an empty object or array, so it ends in
    // no names.
    const QJsonArray items
        = entry.value(QLatin1String("moviename_ref")).toObject().value(QLatin1String("children")).toArray();
    m_childNames.clear();
    for (const QJsonValue item : items) {
        if (item.isString())
            m_childNames.append(item.toString());
    }
}

SeriesRowState::Content SeriesRowState::content() const
{
    if (outcome().hasError())
        return ErrorContent;
    // Loading is not told apart: without an entry it shows the empty content too.
    return m_hasEntry ? DataContent : EmptyContent;
}

} // namespace tessarine
