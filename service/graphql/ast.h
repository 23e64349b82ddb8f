/*
 * Models a parsed document as a tree: definitions hold selection sets, which nest through fields
 * and inline fragments and end in arguments and values. Each choice between forms is a
 * std::variant called `kind`. Where a type contains itself, a std::vector of a type declared but
 * not yet defined closes the circle, and the owner's operator== is defined only after that element
 * type is complete. Copies are deep, and comparison covers the whole tree, order included.
 */
#pragma once

// The executable subset of a GraphQL document as plain values. Text is UTF-8; numbers keep the
// spelling they were written with. Two parses of one text compare equal with ==.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tessarine::graphql {

// Lists and objects hold values and are values themselves, so the name is needed before the
// definition.
struct Value;

struct Variable {
    std::string name;
    bool operator==(const Variable &) const = default;
};
// Kept as text, so a number too large for any C++ integer survives unchanged.
struct IntValue {
    std::string text;
    bool operator==(const IntValue &) const = default;
};
// Equality goes by spelling: 1.0 and 1.00 are different values here.
struct FloatValue {
    std::string text;
    bool operator==(const FloatValue &) const = default;
};
struct StringValue {
    std::string value; // escapes resolved, block-string indentation removed
    // Takes part in ==, so "a" and """a""" differ although their text is the same.
    bool block = false;
    bool operator==(const StringValue &) const = default;
};
struct BooleanValue {
    bool value = false;
    bool operator==(const BooleanValue &) const = default;
};
struct NullValue {
    bool operator==(const NullValue &) const = default;
};
struct EnumValue {
    std::string name;
    bool operator==(const EnumValue &) const = default;
};
struct ListValue {
    std::vector<Value> items;
    bool operator==(const ListValue &) const;
};
struct ObjectField;
struct ObjectValue {
    std::vector<ObjectField> fields;
    bool operator==(const ObjectValue &) const;
};

// A default-made Value holds the first alternative, a Variable with an empty name, so `kind` has
// to be set before use.
struct Value {
    std::variant<Variable, IntValue, FloatValue, StringValue, BooleanValue, NullValue, EnumValue, ListValue,
        ObjectValue>
        kind;
    bool operator==(const Value &) const = default;
};

struct ObjectField {
    std::string name;
    Value value;
    bool operator==(const ObjectField &) const = default;
};

inline bool ListValue::operator==(const ListValue &other) const
{
    return items == other.items;
}
// Order counts: {a: 1, b: 2} and {b: 2, a: 1} are unequal.
inline bool ObjectValue::operator==(const ObjectValue &other) const
{
    return fields == other.fields;
}

struct Argument {
    std::string name;
    Value value;
    bool operator==(const Argument &) const = default;
};

struct Directive {
    std::string name;
    std::vector<Argument> arguments;
    bool operator==(const Directive &) const = default;
};

struct Type; // named, list or non-null

struct NamedType {
    std::string name;
    bool operator==(const NamedType &) const = default;
};
struct ListType {
    std::vector<Type> of; // exactly one element; a vector because Type is incomplete here
    bool operator==(const ListType &) const;
};
struct NonNullType {
    std::vector<Type> of; // exactly one element, never itself non-null
    bool operator==(const NonNullType &) const;
};
// The wrappers nest from the outside in: [Int!]! is a NonNullType around a ListType around a
// NonNullType around the NamedType Int.
struct Type {
    std::variant<NamedType, ListType, NonNullType> kind;
    bool operator==(const Type &) const = default;
};
inline bool ListType::operator==(const ListType &other) const
{
    return of == other.of;
}
inline bool NonNullType::operator==(const NonNullType &other) const
{
    return of == other.of;
}

struct VariableDefinition {
    std::string name;
    Type type;
    // Nothing here means that no default was written; a written null is a Value holding NullValue.
    std::optional<Value> defaultValue;
    std::vector<Directive> directives;
    bool operator==(const VariableDefinition &) const = default;
};

struct Selection;

struct SelectionSet {
    std::vector<Selection> selections;
    bool operator==(const SelectionSet &) const;
};

// For `small: picture(size: 64)` the alias is "small", the name "picture" and responseKey() gives
// "small"; without the alias it gives "picture".
struct Field {
    std::string alias; // empty when the field has none
    std::string name;
    std::vector<Argument> arguments;
    std::vector<Directive> directives;
    // Absent for a leaf field, which is not equal to a field with an empty set.
    std::optional<SelectionSet> selectionSet;
    bool operator==(const Field &) const = default;
    // The key under which the field's value appears in an answer.
    const std::string &responseKey() const { return alias.empty() ? name : alias; }
};

// Holds the fragment's name alone; its definition has to be looked up among the document's
// definitions.
struct FragmentSpread {
    std::string name;
    std::vector<Directive> directives;
    bool operator==(const FragmentSpread &) const = default;
};

struct InlineFragment {
    std::string typeCondition; // empty when there is none
    std::vector<Directive> directives;
    SelectionSet selectionSet;
    bool operator==(const InlineFragment &) const = default;
};

struct Selection {
    std::variant<Field, FragmentSpread, InlineFragment> kind;
    bool operator==(const Selection &) const = default;
};

inline bool SelectionSet::operator==(const SelectionSet &other) const
{
    return selections == other.selections;
}

enum class OperationType { Query, Mutation, Subscription };

struct OperationDefinition {
    std::optional<StringValue> description;
    OperationType operation = OperationType::Query;
    std::string name; // empty for anonymous operations and the shorthand
    std::vector<VariableDefinition> variableDefinitions;
    std::vector<Directive> directives;
    SelectionSet selectionSet;
    // Keeps `{ a }` and `query { a }` apart, which otherwise have the same operation type and the
    // same empty name.
    bool shorthand = false; // written as a bare selection set
    bool operator==(const OperationDefinition &) const = default;
};

struct FragmentDefinition {
    std::optional<StringValue> description;
    std::string name;
    std::string typeCondition;
    std::vector<Directive> directives;
    SelectionSet selectionSet;
    bool operator==(const FragmentDefinition &) const = default;
};

struct Definition {
    std::variant<OperationDefinition, FragmentDefinition> kind;
    bool operator==(const Definition &) const = default;
};

// Nothing here enforces unique operation or fragment names.
struct Document {
    std::vector<Definition> definitions;
    bool operator==(const Document &) const = default;
};

} // namespace tessarine::graphql
