#pragma once

#include "service/operation.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <optional>
#include <unordered_map>

namespace tessarine {

// A client's in-memory store of answers, normalized: an object with a `__typename` and an `id` is kept
// once, under both, wherever it appears; root fields are kept by name and arguments (variables resolved);
// every other object stays inline with the field that holds it. Nothing is evicted unless its owner asks for
// it: the owner may forget the query root's least recently used fields.
class NormalizedCache {
public:
    // Stores `data`, the answer to `operation`; tells whether anything stored changed.
    bool write(const Operation &operation, const QJsonObject &data);

    // The answer to `operation` made from what is stored, or nothing unless every selected field is there.
    std::optional<QJsonObject> read(const Operation &operation) const;

    // The keys under which a query's root fields are stored (its name, and its arguments where it has any).
    QSet<QString> rootKeys(const Operation &operation) const;
    qsizetype queryRootSize() const { return m_queryRoot.size(); }
    // Forgets the query root's fields that were least recently written or read, of those not in `kept`, until at
    // most `limit` of them remain. Entities they referred to stay.
    void forgetOldestRootFields(const QSet<QString> &kept, qsizetype limit);

private:
    class Writer;
    class Reader;

    // A record holds field values by their store key; where the field has a selection set, an entity
    // appears as the string of its record key (a selection set never holds a plain string, so the two
    // cannot be confused) and an inline object as a JSON object.
    //
    // A root is a hash: it gathers one field per argument set, thousands of them, and a JSON object
    // inserts in order, moving its tail.
    using RootRecord = QHash<QString, QJsonValue>;
    // An entity is a JSON object: it holds a handful of fields, which a JSON object keeps in one block
    // (some 400 bytes for six fields, where a hash of its own took over 3 KB).
    using EntityRecord = QJsonObject;

    // Stamps each of the query root's fields with the last time it was written or read.
    void touch(const QSet<QString> &rootKeys) const;

    RootRecord m_queryRoot;
    RootRecord m_mutationRoot;
    mutable QHash<QString, quint64> m_rootFieldUse;
    mutable quint64 m_useClock = 0;
    // Entities by "type:id". A map whose elements stay where they are while others are added, so a record
    // is changed in place while the entities inside it are written.
    std::unordered_map<QString, EntityRecord> m_entities;
};

} // namespace tessarine
