#include "service/normalizedcache.h"

#include "service/jsontext.h"

#include <QJsonArray>
#include <QVarLengthArray>
#include <algorithm>

namespace tessarine {
namespace {

using namespace graphql;

const QString typenameKey = QStringLiteral("__typename");

QString qs(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Compact JSON with object members in key order and numbers at their shortest exact form: one text for
// one value, which is all a store key needs.
void appendJson(QByteArray &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double:
        out += QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    case QJsonValue::String:
        out += jsonStringLiteral(value.toString());
        break;
    case QJsonValue::Array: {
        out += '[';
        const QJsonArray items = value.toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i > 0)
                out += ',';
            appendJson(out, items[i]);
        }
        out += ']';
        break;
    }
    case QJsonValue::Object: {
        out += '{';
        const QJsonObject fields = value.toObject();
        for (auto field = fields.begin(); field != fields.end(); ++field) {
            if (field != fields.begin())
                out += ',';
            out += jsonStringLiteral(field.key());
            out += ':';
            appendJson(out, field.value());
        }
        out += '}';
        break;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        break;
    }
}

// Variables as the operation sees them: the given ones, then the declared defaults.
class Scope {
public:
    explicit Scope(const Operation &operation)
        : m_variables(operation.variables())
    {
        for (const VariableDefinition &definition : operation.definition().variableDefinitions) {
            const QString name = qs(definition.name);
            if (definition.defaultValue && !m_variables.contains(name))
                m_variables.insert(name, json(*definition.defaultValue));
        }
        for (const Definition &definition : operation.document().definitions) {
            if (const auto *fragment = std::get_if<FragmentDefinition>(&definition.kind))
                m_fragments.insert(qs(fragment->name), fragment);
        }
    }

    // An argument's value; undefined for a variable that was not given.
    QJsonValue json(const Value &value) const
    {
        return std::visit(
            [this](const auto &kind) -> QJsonValue {
                using Kind = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<Kind, Variable>)
                    return m_variables.value(qs(kind.name));
                else if constexpr (std::is_same_v<Kind, IntValue> || std::is_same_v<Kind, FloatValue>)
                    return qs(kind.text).toDouble();
                else if constexpr (std::is_same_v<Kind, StringValue>)
                    return qs(kind.value);
                else if constexpr (std::is_same_v<Kind, BooleanValue>)
                    return kind.value;
                else if constexpr (std::is_same_v<Kind, NullValue>)
                    return QJsonValue::Null;
                else if constexpr (std::is_same_v<Kind, EnumValue>)
                    return qs(kind.name);
                else if constexpr (std::is_same_v<Kind, ListValue>) {
                    QJsonArray items;
                    for (const Value &item : kind.items)
                        items.append(json(item));
                    return items;
                } else {
                    QJsonObject fields;
                    for (const ObjectField &field : kind.fields) {
                        const QJsonValue fieldValue = json(field.value);
                        if (!fieldValue.isUndefined())
                            fields.insert(qs(field.name), fieldValue);
                    }
                    return fields;
                }
            },
            value.kind);
    }

    // The name under which a field's value is stored: its name, and its arguments when it has any, as
    // canonical JSON so that the same values give the same key however the document orders them.
    QString storeKey(const Field &field) const
    {
        if (field.arguments.empty())
            return qs(field.name);
        QVarLengthArray<std::pair<const std::string *, QJsonValue>, 4> arguments;
        for (const Argument &argument : field.arguments) {
            QJsonValue value = json(argument.value);
            if (!value.isUndefined())
                arguments.append({ &argument.name, std::move(value) });
        }
        // Of two arguments with one name the later one counts, as it would in a JSON object.
        if (arguments.size() > 1) {
            std::stable_sort(arguments.begin(), arguments.end(),
                [](const auto &left, const auto &right) { return *left.first < *right.first; });
        }
        QByteArray key;
        key.reserve(128);
        key.append(field.name.data(), qsizetype(field.name.size()));
        key += "({";
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            if (i + 1 < arguments.size() && *arguments[i].first == *arguments[i + 1].first)
                continue;
            if (key.back() != '{')
                key += ',';
            // A name is plain ASCII letters, digits and underscores: nothing in it needs escaping.
            key += '"';
            key.append(arguments[i].first->data(), qsizetype(arguments[i].first->size()));
            key += "\":";
            appendJson(key, arguments[i].second);
        }
        key += "})";
        return QString::fromUtf8(key);
    }

    // @skip and @include; other directives do not change what is selected.
    bool included(const std::vector<Directive> &directives) const
    {
        for (const Directive &directive : directives) {
            const bool skip = directive.name == "skip";
            if (!skip && directive.name != "include")
                continue;
            for (const Argument &argument : directive.arguments) {
                if (argument.name == "if" && json(argument.value).toBool() == skip)
                    return false;
            }
        }
        return true;
    }

    const FragmentDefinition *fragment(const std::string &name) const { return m_fragments.value(qs(name)); }

private:
    QJsonObject m_variables;
    QHash<QString, const FragmentDefinition *> m_fragments;
};

// Without a schema, a type condition is taken to hold unless the object names another type.
bool applies(const std::string &typeCondition, const QJsonValue &typeName)
{
    return typeCondition.empty() || !typeName.isString() || typeName.toString() == qs(typeCondition);
}

// Walks a selection set, handing each selected field to `visit` and following fragments; stops early
// when `visit` answers false.
template <typename Visit>
bool forEachField(const Scope &scope, const SelectionSet &set, const QJsonValue &typeName, Visit &&visit)
{
    for (const Selection &selection : set.selections) {
        bool goOn = true;
        if (const auto *field = std::get_if<Field>(&selection.kind)) {
            if (scope.included(field->directives))
                goOn = visit(*field);
        } else if (const auto *inlineFragment = std::get_if<InlineFragment>(&selection.kind)) {
            if (scope.included(inlineFragment->directives) && applies(inlineFragment->typeCondition, typeName))
                goOn = forEachField(scope, inlineFragment->selectionSet, typeName, visit);
        } else {
            const auto &spread = std::get<FragmentSpread>(selection.kind);
            const FragmentDefinition *fragment = scope.fragment(spread.name);
            if (fragment && scope.included(spread.directives) && applies(fragment->typeCondition, typeName))
                goOn = forEachField(scope, fragment->selectionSet, typeName, visit);
        }
        if (!goOn)
            return false;
    }
    return true;
}

// Whether `object` is just what `set` selects of it: every selected field it holds is a leaf kept under its
// own name, and it holds nothing else. Such an object is its own inline record and its own answer, so it
// is kept and handed back whole rather than rebuilt field by field. `missing` tells whether a selected
// field is absent; it is meaningful only when the answer is yes.
bool isPlainProjection(const Scope &scope, const SelectionSet &set, const QJsonObject &object, bool &missing)
{
    QVarLengthArray<const std::string *, 16> present;
    missing = false;
    const bool plain = forEachField(scope, set, object.value(typenameKey), [&](const Field &field) {
        // Only then is a field's name both its place in the answer and its key in the record.
        if (field.selectionSet || !field.alias.empty() || !field.arguments.empty())
            return false;
        if (!object.contains(QLatin1StringView(field.name.data(), qsizetype(field.name.size())))) {
            missing = true;
            return true;
        }
        if (std::none_of(present.begin(), present.end(), [&](const std::string *name) { return *name == field.name; }))
            present.append(&field.name);
        return true;
    });
    return plain && present.size() == object.size();
}

// Whether every key of `older` is also in `newer`, so that merging `newer` over it leaves `newer`.
bool coveredBy(const QJsonObject &older, const QJsonObject &newer)
{
    for (auto field = older.constBegin(); field != older.constEnd(); ++field) {
        if (!newer.contains(field.key()))
            return false;
    }
    return true;
}

std::optional<QString> entityKey(const QJsonObject &object)
{
    const QJsonValue typeName = object.value(typenameKey);
    const QJsonValue id = object.value(u"id");
    if (!typeName.isString() || !(id.isString() || id.isDouble()))
        return std::nullopt;
    return typeName.toString() + u':' + (id.isString() ? id.toString() : QString::number(id.toDouble(), 'g', 17));
}

// A field's stored value, undefined when the record lacks it. Records are hashes at the top and JSON
// objects inline; both are read and changed through the same few calls.
QJsonValue storedValue(const QJsonObject &record, const QString &key)
{
    return record.value(key);
}

QJsonValue storedValue(const QHash<QString, QJsonValue> &record, const QString &key)
{
    return record.value(key, QJsonValue::Undefined);
}

} // namespace

class NormalizedCache::Writer {
public:
    Writer(std::unordered_map<QString, EntityRecord> &entities, const Operation &operation)
        : m_entities(entities)
        , m_scope(operation)
    {
    }

    bool changed = false;

    template <typename FieldRecord>
    void writeFields(FieldRecord &record, const SelectionSet &set, const QJsonObject &data)
    {
        forEachField(m_scope, set, data.value(typenameKey), [&](const Field &field) {
            const std::string &responseKey = field.responseKey();
            const auto found = data.constFind(QLatin1StringView(responseKey.data(), qsizetype(responseKey.size())));
            if (found == data.constEnd())
                return true; // an answer without the field leaves it unknown
            const QString key = m_scope.storeKey(field);
            const QJsonValue before = storedValue(record, key);
            const QJsonValue stored
                = field.selectionSet ? normalize(*found, *field.selectionSet, before) : found.value();
            if (stored.isUndefined()) {
                if (!before.isUndefined()) {
                    record.remove(key);
                    changed = true;
                }
            } else {
                // An equal value is stored all the same: the newest answer's is the one the watches' outcomes
                // hold, so the cache then shares it with them instead of keeping a copy of its own.
                changed = changed || before != stored;
                record.insert(key, stored);
            }
            return true;
        });
    }

    // What a field with a selection set keeps: null, an entity's key, an inline object or a list of those.
    // Undefined when the answer put a scalar where objects belong.
    QJsonValue normalize(const QJsonValue &value, const SelectionSet &set, const QJsonValue &before)
    {
        if (value.isNull())
            return value;
        if (value.isArray()) {
            const QJsonArray items = value.toArray();
            const QJsonArray previous = before.toArray();
            QJsonArray stored;
            for (qsizetype i = 0; i < items.size(); ++i) {
                const QJsonValue item = normalize(items[i], set, previous.at(i));
                if (item.isUndefined())
                    return QJsonValue::Undefined;
                stored.append(item);
            }
            return stored;
        }
        if (!value.isObject())
            return QJsonValue::Undefined;
        QJsonObject object = value.toObject();
        if (const std::optional<QString> key = entityKey(object)) {
            writeFields(m_entities[*key], set, object);
            return *key;
        }
        // Inline objects merge with what was there, so two documents selecting different fields both find theirs.
        QJsonObject inlineRecord = before.toObject();
        bool missing = false;
        if (isPlainProjection(m_scope, set, object, missing) && coveredBy(inlineRecord, object))
            return object;
        writeFields(inlineRecord, set, object);
        return inlineRecord;
    }

    std::unordered_map<QString, EntityRecord> &m_entities;
    Scope m_scope;
};

class NormalizedCache::Reader {
public:
    Reader(const std::unordered_map<QString, EntityRecord> &entities, const Operation &operation)
        : m_entities(entities)
        , m_scope(operation)
    {
    }

    template <typename FieldRecord>
    std::optional<QJsonObject> readFields(const FieldRecord &record, const SelectionSet &set) const
    {
        QJsonObject result;
        const bool complete = forEachField(m_scope, set, storedValue(record, typenameKey), [&](const Field &field) {
            const QJsonValue stored = storedValue(record, m_scope.storeKey(field));
            if (stored.isUndefined())
                return false;
            if (!field.selectionSet) {
                result.insert(qs(field.responseKey()), stored);
                return true;
            }
            const std::optional<QJsonValue> value = denormalize(stored, *field.selectionSet);
            if (value)
                result.insert(qs(field.responseKey()), *value);
            return value.has_value();
        });
        if (!complete)
            return std::nullopt;
        return result;
    }

private:
    std::optional<QJsonValue> denormalize(const QJsonValue &stored, const SelectionSet &set) const
    {
        if (stored.isNull())
            return stored;
        if (stored.isString()) {
            const auto entity = m_entities.find(stored.toString());
            if (entity == m_entities.end())
                return std::nullopt;
            return readFields(entity->second, set);
        }
        if (stored.isArray()) {
            QJsonArray items;
            for (const QJsonValue item : stored.toArray()) {
                const std::optional<QJsonValue> value = denormalize(item, set);
                if (!value)
                    return std::nullopt;
                items.append(*value);
            }
            return items;
        }
        const QJsonObject inlineRecord = stored.toObject();
        bool missing = false;
        if (isPlainProjection(m_scope, set, inlineRecord, missing))
            return missing ? std::nullopt : std::optional<QJsonValue>(inlineRecord);
        return readFields(inlineRecord, set);
    }

    const std::unordered_map<QString, EntityRecord> &m_entities;
    Scope m_scope;
};

bool NormalizedCache::write(const Operation &operation, const QJsonObject &data)
{
    if (!operation.isValid())
        return false;
    Writer writer(m_entities, operation);
    writer.writeFields(
        operation.isMutation() ? m_mutationRoot : m_queryRoot, operation.definition().selectionSet, data);
    touch(rootKeys(operation));
    return writer.changed;
}

std::optional<QJsonObject> NormalizedCache::read(const Operation &operation) const
{
    if (!operation.isValid())
        return std::nullopt;
    const RootRecord &root = operation.isMutation() ? m_mutationRoot : m_queryRoot;
    if (root.isEmpty())
        return std::nullopt;
    const Reader reader(m_entities, operation);
    std::optional<QJsonObject> answer = reader.readFields(root, operation.definition().selectionSet);
    if (answer)
        touch(rootKeys(operation));
    return answer;
}

QSet<QString> NormalizedCache::rootKeys(const Operation &operation) const
{
    QSet<QString> keys;
    if (!operation.isValid() || operation.isMutation())
        return keys;
    const Scope scope(operation);
    forEachField(
        scope, operation.definition().selectionSet, storedValue(m_queryRoot, typenameKey), [&](const Field &field) {
            keys.insert(scope.storeKey(field));
            return true;
        });
    return keys;
}

void NormalizedCache::touch(const QSet<QString> &rootKeys) const
{
    ++m_useClock;
    for (const QString &key : rootKeys)
        m_rootFieldUse.insert(key, m_useClock);
}

void NormalizedCache::forgetOldestRootFields(const QSet<QString> &kept, qsizetype limit)
{
    std::vector<std::pair<quint64, QString>> forgettable;
    for (auto field = m_queryRoot.cbegin(); field != m_queryRoot.cend(); ++field) {
        if (!kept.contains(field.key()))
            forgettable.emplace_back(m_rootFieldUse.value(field.key()), field.key());
    }
    if (qsizetype(forgettable.size()) <= limit)
        return;
    const auto newest = forgettable.end() - limit;
    std::nth_element(forgettable.begin(), newest, forgettable.end());
    for (auto field = forgettable.begin(); field != newest; ++field) {
        m_queryRoot.remove(field->second);
        m_rootFieldUse.remove(field->second);
    }
}

} // namespace tessarine
