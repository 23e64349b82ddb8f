#include "app/series/seriesrowstate.h"

namespace tessarine {

SeriesRowState::SeriesRowState(QObject *parent)
    : EntryQueryState(
        { .document = WireDocument::Series, .variable = "seriesName", .rootField = "series", .loadingFirst = false },
        parent)
{
}

QString SeriesRowState::seriesName() const
{
    const QVariant title = entry().value(QStringLiteral("series_name"));
    return title.typeId() == QMetaType::QString ? title.toString() : name();
}

QStringList SeriesRowState::childNames() const
{
    const QVariantList items
        = entry().value(QStringLiteral("moviename_ref")).toMap().value(QStringLiteral("children")).toList();
    QStringList names;
    for (const QVariant &item : items) {
        if (item.typeId() == QMetaType::QString)
            names.append(item.toString());
    }
    return names;
}

} // namespace tessarine
