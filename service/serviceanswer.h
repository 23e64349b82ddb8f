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
    std::optional<GraphQLErrorList> errors {}; // absent when "errors" was absent or null
    QJsonValue extensions = QJsonValue::Undefined; // kept with the answer, read by nobody
    // The whole body, checked to be UTF-8, kept only where a server failure's text quotes it: an answer that is not
    // shown lets its bytes go once they are parsed, before its data is stored and handed on. Decoded only when the
    // text is made, since the decoded text would be twice the body's size again.
    QByteArray body {};

    QString text() const;
    bool operator==(const ServiceAnswer &) const = default;
};

} // namespace tessarine
