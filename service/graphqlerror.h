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

// An answer's errors as far as they are kept: the first maxKept of them, and how many more there were.
struct GraphQLErrorList {
    // A service can send hundreds of thousands; each costs far more held and shown than it did as text.
    static constexpr qsizetype maxKept = 100;

    QList<GraphQLError> kept {};
    qsizetype more = 0;

    bool isEmpty() const { return kept.isEmpty(); }
    // "[first, second]", "[first, ..., and 5 more]", or "[]" when there are none.
    QString text() const;
    bool operator==(const GraphQLErrorList &) const = default;
};

} // namespace tessarine
