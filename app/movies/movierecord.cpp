/*
 * Reads one JSON object into a MovieRecord, field by field, without ever failing as a whole. A
 * value of the wrong kind leaves its field empty, so later code tests for presence and need not
 * look at JSON types again.
 */
#include "app/movies/movierecord.h"

#include <QJsonArray>
#include <QVariant>

namespace tessarine {

namespace {
// A missing key, null and a number all give none, but an empty string is text and is kept.
std::optional<QString> text(const QJsonObject &entry, QLatin1String key)
{
    const QJsonValue value = entry.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}
} // namespace

MovieRecord MovieRecord::fromJson(const QJsonObject &entry)
{
    const QLatin1String pictureKey("img_data");
    MovieRecord record;
    record.m_hasPictureKey = entry.contains(pictureKey);
    record.m_movieName = text(entry, QLatin1String("movie_name"));
    record.m_streamtapeCode = text(entry, QLatin1String("streamtape_code"));
    record.m_doodstreamCode = text(entry, QLatin1String("doodstream_code"));
    record.m_telegram = text(entry, QLatin1String("telegram"));
    const QJsonValue size = entry.value(QLatin1String("size_mb"));
    // A whole number comes out of JSON as an integer, so QVariant writes it without a fraction.
    if (size.isString() || size.isDouble())
        record.m_sizeMb = size.toVariant().toString();
    const QJsonArray pictures = entry.value(pictureKey).toArray();
    // Items that are not text are dropped, so ["a", null, "b"] gives the two ids "a" and "b", and
    // positions may differ from the answer's.
    for (const QJsonValue item : pictures) {
        if (item.isString())
            record.m_pictureIds.append(item.toString());
    }
    return record;
}

} // namespace tessarine
