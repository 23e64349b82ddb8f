#include "service/normalizedcache.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tessarine {
namespace {

using namespace graphql;

const QString queryRoot = QStringLiteral("ROOT_QUERY");
const QString mutationRoot = QStringLiteral("ROOT_MUTATION");
const QString typenameKey = QStringLiteral("__typename");

QString qs(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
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

    // The name under which a field's value is stored: its name, and its arguments when it has any.
    QString storeKey(const Field &field) const
    {
        if (field.arguments.empty())
            return qs(field.name);
        QJsonObject arguments;
        for (const Argument &argument : field.arguments) {
            const QJsonValue value = json(argument.value);
            if (!value.isUndefined())
                arguments.insert(qs(argument.name), value);
        }
        return qs(field.name) + u'(' + QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact))
            + u')';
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

std::optional<QString> entityKey(const QJsonObject &object)
{
    const QJsonValue typeName = object.value(typenameKey);
    const QJsonValue id = object.value(u"id");
    if (!typeName.isString() || !(id.isString() || id.isDouble()))
        return std::nullopt;
    return typeName.toString() + u':' + (id.isString() ? id.toString() : QString::number(id.toDouble(), 'g', 17));
}

} // namespace

class NormalizedCache::Writer {
public:
    Writer(std::unordered_map<QString, QJsonObject> &records, const Operation &operation)
        : m_records(records)
        , m_scope(operation)
    {
    }

    bool changed = false;

    void writeRecord(const QString &key, const SelectionSet &set, const QJsonObject &data)
    {
        writeFields(m_records[key], set, data);
    }

private:
    void writeFields(QJsonObject &record, const SelectionSet &set, const QJsonObject &data)
    {
        forEachField(m_scope, set, data.value(typenameKey), [&](const Field &field) {
            const auto found = data.constFind(qs(field.responseKey()));
            if (found == data.constEnd())
                return true; // an answer without the field leaves it unknown
            const QString key = m_scope.storeKey(field);
            QJsonValue stored = field.selectionSet ? normalize(*found, *field.selectionSet, record.value(key)) : *found;
            if (stored.isUndefined()) {
                changed |= record.contains(key);
                record.remove(key);
            } else if (record.value(key) != stored) {
                record.insert(key, stored);
                changed = true;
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
        const QJsonObject object = value.toObject();
        if (const std::optional<QString> key = entityKey(object)) {
            writeRecord(*key, set, object);
            return *key;
        }
        // Inline objects merge with what was there, so two documents selecting different fields both find theirs.
        QJsonObject inlineRecord = before.toObject();
        writeFields(inlineRecord, set, object);
        return inlineRecord;
    }

    std::unordered_map<QString, QJsonObject> &m_records;
    Scope m_scope;
};

class NormalizedCache::Reader {
public:
    Reader(const std::unordered_map<QString, QJsonObject> &records, const Operation &operation)
        : m_records(records)
        , m_scope(operation)
    {
    }

    std::optional<QJsonObject> readFields(const QJsonObject &record, const SelectionSet &set) const
    {
        QJsonObject result;
        const bool complete = forEachField(m_scope, set, record.value(typenameKey), [&](const Field &field) {
            const auto stored = record.constFind(m_scope.storeKey(field));
            if (stored == record.constEnd())
                return false;
            if (!field.selectionSet) {
                result.insert(qs(field.responseKey()), *stored);
                return true;
            }
            const std::optional<QJsonValue> value = denormalize(*stored, *field.selectionSet);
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
            const auto entity = m_records.find(stored.toString());
            if (entity == m_records.end())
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
        return readFields(stored.toObject(), set);
    }

    const std::unordered_map<QString, QJsonObject> &m_records;
    Scope m_scope;
};

bool NormalizedCache::write(const Operation &operation, const QJsonObject &data)
{
    if (!operation.isValid())
        return false;
    Writer writer(m_records, operation);
    writer.writeRecord(operation.isMutation() ? mutationRoot : queryRoot, operation.definition().selectionSet, data);
    return writer.changed;
}

std::optional<QJsonObject> NormalizedCache::read(const Operation &operation) const
{
    if (!operation.isValid())
        return std::nullopt;
    const auto root = m_records.find(operation.isMutation() ? mutationRoot : queryRoot);
    if (root == m_records.end())
        return std::nullopt;
    const Reader reader(m_records, operation);
    return reader.readFields(root->second, operation.definition().selectionSet);
}

} // namespace tessarine
