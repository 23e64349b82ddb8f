/*
 * Picks the card's title and episode names out of the query's entry each time outcomeArrived is
 * called.
 */
#include "app/series/seriesrowstate.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tessarine {

SeriesRowState::SeriesRowState(QObject *parent)
    : EntryQueryState(
        { .document = WireDocument::Series, .variable = "seriesName", .rootField = "series", .loadingFirst = false },
        parent)
{
}

void SeriesRowState::outcomeArrived()
{
    // Qt reads a missing or mistyped value as an empty object or array, so a malformed entry gives
    // no title and no episodes.
    const QJsonObject entry = entryValue().toObject();
    const QJsonValue title = entry.value(QLatin1String("series_name"));
    m_seriesName = title.isString() ? std::optional(title.toString()) : std::nullopt;
    const QJsonArray items
        = entry.value(QLatin1String("moviename_ref")).toObject().value(QLatin1String("children")).toArray();
    // Rebuilt from nothing, so names from an earlier outcome do not linger.
    m_childNames.clear();
    for (const QJsonValue item : items) {
        if (item.isString())
            m_childNames.append(item.toString());
    }
}

} // namespace tessarine
