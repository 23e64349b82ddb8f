/*
 * Converts the given map to a JSON object and parses the movie record from that.
 */
#include "tests/app/support/movierecords.h"

#include <QJsonObject>

namespace tessarine::testing {

MovieRecord MovieRecords::movie(const QVariantMap &fields) const
{
    return MovieRecord::fromJson(QJsonObject::fromVariantMap(fields));
}

} // namespace tessarine::testing
