#include "printer.h"

#include "blockstring.h"
#include "unicode.h"

namespace tessarine::graphql {

namespace {

// Arguments whose one-line form would be longer than this go one per line.
constexpr std::size_t kMaxLineLength = 80;

// Writes into one growing string. Every line break goes through newline(), which indents by the
// current depth: the reference printer indents all lines of a nested block, those inside block
// strings and argument lists included, and this reproduces that without building nested strings.
class Printer {
public:
    std::string take() { return std::move(out_); }

    void document(const Document &document)
    {
        out_.reserve(256);
        separated(document.definitions, "\n\n", [this](const Definition &definition) {
            if (const auto *operation = std::get_if<OperationDefinition>(&definition.kind))
                this->operation(*operation);
            else
                fragmentDefinition(std::get<FragmentDefinition>(definition.kind));
        });
    }

    void value(const Value &value)
    {
        std::visit([this](const auto &v) { print(v); }, value.kind);
    }

private:
    template <typename Items, typename PrintItem>
    void separated(const Items &items, std::string_view separator, PrintItem printItem)
    {
        bool first = true;
        for (const auto &item : items) {
            if (!first)
                out_ += separator;
            first = false;
            printItem(item);
        }
    }

    void newline()
    {
        out_ += '\n';
        out_.append(2 * level_, ' ');
    }

    void appendIndented(std::string_view text)
    {
        for (std::size_t start = 0;;) {
            const std::size_t end = text.find('\n', start);
            out_ += text.substr(start, end - start);
            if (end == std::string_view::npos)
                return;
            newline();
            start = end + 1;
        }
    }

    void description(const std::optional<StringValue> &description)
    {
        if (!description)
            return;
        print(*description);
        newline();
    }

    void operation(const OperationDefinition &operation)
    {
        description(operation.description);
        const bool anonymous = operation.name.empty() && operation.variableDefinitions.empty();
        // An anonymous query with nothing else to say is printed as its bare selection set.
        if (!(operation.operation == OperationType::Query && anonymous && operation.directives.empty()
                && !operation.description)) {
            switch (operation.operation) {
            case OperationType::Query:
                out_ += "query";
                break;
            case OperationType::Mutation:
                out_ += "mutation";
                break;
            case OperationType::Subscription:
                out_ += "subscription";
                break;
            }
            if (!anonymous)
                out_ += ' ';
            out_ += operation.name;
            variableDefinitions(operation.variableDefinitions);
            directives(operation.directives);
            out_ += ' ';
        }
        selectionSet(operation.selectionSet);
    }

    // One line, unless a definition spans several lines (a block string default value): then each
    // stands on a line of its own, without indentation, as the reference printer does.
    void variableDefinitions(const std::vector<VariableDefinition> &definitions)
    {
        if (definitions.empty())
            return;
        const std::size_t start = out_.size();
        out_ += '(';
        variableDefinitionList(definitions, ", ");
        out_ += ')';
        if (out_.find('\n', start) == std::string::npos)
            return;
        out_.resize(start);
        out_ += "(\n";
        variableDefinitionList(definitions, "\n");
        out_ += "\n)";
    }

    void variableDefinitionList(const std::vector<VariableDefinition> &definitions, std::string_view separator)
    {
        separated(definitions, separator, [this](const VariableDefinition &definition) {
            out_ += '$';
            out_ += definition.name;
            out_ += ": ";
            type(definition.type);
            if (definition.defaultValue) {
                out_ += " = ";
                value(*definition.defaultValue);
            }
            directives(definition.directives);
        });
    }

    void type(const Type &type)
    {
        if (const auto *named = std::get_if<NamedType>(&type.kind)) {
            out_ += named->name;
        } else if (const auto *list = std::get_if<ListType>(&type.kind)) {
            out_ += '[';
            if (!list->of.empty())
                this->type(list->of.front());
            out_ += ']';
        } else if (const auto &nonNull = std::get<NonNullType>(type.kind); !nonNull.of.empty()) {
            this->type(nonNull.of.front());
            out_ += '!';
        }
    }

    // Each directive preceded by a space.
    void directives(const std::vector<Directive> &directives)
    {
        for (const Directive &directive : directives) {
            out_ += " @";
            out_ += directive.name;
            if (!directive.arguments.empty()) {
                out_ += '(';
                argumentList(directive.arguments);
                out_ += ')';
            }
        }
    }

    void argumentList(const std::vector<Argument> &arguments)
    {
        separated(arguments, ", ", [this](const Argument &argument) { this->argument(argument); });
    }

    void argument(const Argument &argument)
    {
        out_ += argument.name;
        out_ += ": ";
        value(argument.value);
    }

    // Preceded by a space; an empty set prints nothing at all, as in the reference printer.
    void nestedSelectionSet(const SelectionSet &set)
    {
        if (set.selections.empty())
            return;
        out_ += ' ';
        selectionSet(set);
    }

    void selectionSet(const SelectionSet &set)
    {
        if (set.selections.empty())
            return;
        out_ += '{';
        ++level_;
        for (const Selection &selection : set.selections) {
            newline();
            std::visit([this](const auto &s) { print(s); }, selection.kind);
        }
        --level_;
        newline();
        out_ += '}';
    }

    void print(const Field &field)
    {
        const std::size_t start = out_.size();
        if (!field.alias.empty()) {
            out_ += field.alias;
            out_ += ": ";
        }
        out_ += field.name;
        if (!field.arguments.empty())
            fieldArguments(field, start);
        directives(field.directives);
        if (field.selectionSet)
            nestedSelectionSet(*field.selectionSet);
    }

    // The one-line form is measured as it would stand on its own, without the indentation of the
    // lines around it, in UTF-16 code units like the reference printer.
    void fieldArguments(const Field &field, std::size_t start)
    {
        const std::size_t prefixEnd = out_.size();
        const std::size_t level = level_;
        level_ = 0;
        out_ += '(';
        argumentList(field.arguments);
        out_ += ')';
        level_ = level;

        const std::string_view line = std::string_view(out_).substr(start);
        if (unicode::utf16Length(line) > kMaxLineLength) {
            out_.resize(prefixEnd);
            out_ += '(';
            ++level_;
            for (const Argument &argument : field.arguments) {
                newline();
                this->argument(argument);
            }
            --level_;
            newline();
            out_ += ')';
        } else if (level_ != 0 && line.find('\n') != std::string_view::npos) {
            const std::string arguments = out_.substr(prefixEnd);
            out_.resize(prefixEnd);
            appendIndented(arguments);
        }
    }

    void print(const FragmentSpread &spread)
    {
        out_ += "...";
        out_ += spread.name;
        directives(spread.directives);
    }

    void print(const InlineFragment &fragment)
    {
        out_ += "...";
        if (!fragment.typeCondition.empty()) {
            out_ += " on ";
            out_ += fragment.typeCondition;
        }
        directives(fragment.directives);
        nestedSelectionSet(fragment.selectionSet);
    }

    void fragmentDefinition(const FragmentDefinition &fragment)
    {
        description(fragment.description);
        out_ += "fragment ";
        out_ += fragment.name;
        out_ += " on ";
        out_ += fragment.typeCondition;
        directives(fragment.directives);
        out_ += ' ';
        selectionSet(fragment.selectionSet);
    }

    void print(const Variable &variable)
    {
        out_ += '$';
        out_ += variable.name;
    }
    void print(const IntValue &value) { out_ += value.text; }
    void print(const FloatValue &value) { out_ += value.text; }
    void print(const BooleanValue &value) { out_ += value.value ? "true" : "false"; }
    void print(const NullValue &) { out_ += "null"; }
    void print(const EnumValue &value) { out_ += value.name; }

    void print(const ListValue &list)
    {
        out_ += '[';
        separated(list.items, ", ", [this](const Value &item) { value(item); });
        out_ += ']';
    }

    void print(const ObjectValue &object)
    {
        out_ += '{';
        separated(object.fields, ", ", [this](const ObjectField &field) {
            out_ += field.name;
            out_ += ": ";
            value(field.value);
        });
        out_ += '}';
    }

    void print(const StringValue &string)
    {
        if (string.block)
            appendIndented(blockstring::print(string.value));
        else
            quoted(string.value);
    }

    // JSON-like escaping: the C0 and C1 control characters, the quote and the backslash.
    void quoted(std::string_view value)
    {
        static constexpr char kHex[] = "0123456789ABCDEF";
        const auto unicodeEscape = [this](unsigned code) {
            out_ += "\\u00";
            out_ += kHex[code >> 4];
            out_ += kHex[code & 0xF];
        };
        out_ += '"';
        std::size_t chunk = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const auto byte = static_cast<unsigned char>(value[i]);
            const bool c1 = byte == 0xC2 && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) >= 0x80
                && static_cast<unsigned char>(value[i + 1]) <= 0x9F;
            if (byte >= 0x20 && byte != '"' && byte != '\\' && byte != 0x7F && !c1)
                continue;
            out_.append(value, chunk, i - chunk);
            switch (byte) {
            case '\b':
                out_ += "\\b";
                break;
            case '\t':
                out_ += "\\t";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\f':
                out_ += "\\f";
                break;
            case '\r':
                out_ += "\\r";
                break;
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            default:
                if (c1)
                    unicodeEscape(static_cast<unsigned char>(value[++i]));
                else
                    unicodeEscape(byte);
            }
            chunk = i + 1;
        }
        out_.append(value, chunk);
        out_ += '"';
    }

    std::string out_;
    std::size_t level_ = 0;
};

} // namespace

std::string print(const Document &document)
{
    Printer printer;
    printer.document(document);
    return printer.take();
}

std::string print(const Value &value)
{
    Printer printer;
    printer.value(value);
    return printer.take();
}

} // namespace tessarine::graphql
