#pragma once

#include "service/graphqlerror.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace tessarine {

// A well-formed answer of the service, members already checked for their types.
struct ServiceAnswer {
    std::optional<QJsonObject> data {}; // absent when "data" was absent or null
    std::optional<QList<GraphQLError>> errors {}; // absent when "errors" was absent or null
    QJsonValue extensions = QJsonValue::Undefined; // kept with the answer, read by nobody
    QString body {}; // the whole decoded body

    QString text() const;
    bool operator==(const ServiceAnswer &) const = default;
};

} // namespace tessarine
