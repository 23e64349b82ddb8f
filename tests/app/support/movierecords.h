#pragma once

#include "app/movies/movierecord.h"

#include <QObject>
#include <QVariantMap>

namespace tessarine::testing {

// Movie records for QML tests and benchmarks, made as an answer makes them, through JSON: a field of the wrong kind
// is dropped exactly as it is when it comes from the service.
class MovieRecords : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE tessarine::MovieRecord movie(const QVariantMap &fields) const;
};

} // namespace tessarine::testing
