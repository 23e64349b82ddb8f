#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace tessarine {

// One entry of an answer's "errors" list.
struct GraphQLError {
    struct Location {
        int line = 0;
        int column = 0;
        bool operator==(const Location &) const = default;
    };

    QString message {};
    std::optional<QList<Location>> locations {};
    std::optional<QJsonArray> path {};
    std::optional<QJsonObject> extensions {};

    QString text() const;
    bool operator==(const GraphQLError &) const = default;
};

// "[first, second]", or "[]" when there are none.
QString listText(const QList<GraphQLError> &errors);

} // namespace tessarine
