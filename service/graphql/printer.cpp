/*
 * Writes a syntax tree back as GraphQL text by walking it once and appending to m_out. The
 * overloads of print() are picked by std::visit for the kinds of selection and value, while the
 * other methods write the constructs around them. Two places, variable definitions and field
 * arguments, first write the one-line form, look at it, and cut m_out back to a remembered
 * position if another layout is needed. m_level is the shared indentation depth, and whoever
 * raises or clears it must restore it before returning.
 */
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
    // Moves the text out, so it is the last call on a printer.
    std::string take() { return std::move(m_out); }

    void document(const Document &document)
    {
        m_out.reserve(256);
        separated(document.definitions, "\n\n", [this](const Definition &definition) {
            // Here and below, this-> is needed where a local variable or parameter has the same
            // name as the method and hides it.
            if (const auto *operation = std::get_if<OperationDefinition>(&definition.kind))
                this->operation(*operation);
            else
                fragmentDefinition(std::get<FragmentDefinition>(definition.kind));
        });
    }

    void value(const Value &value)
    {
        // Each alternative of the variant needs a matching print() overload, so a new kind of
        // value fails to compile until it has one.
        std::visit([this](const auto &v) { print(v); }, value.kind);
    }

private:
    // The separator goes in front of every item but the first, so nothing trails the last one and
    // an empty list writes nothing.
    template <typename Items, typename PrintItem>
    void separated(const Items &items, std::string_view separator, PrintItem printItem)
    {
        bool first = true;
        for (const auto &item : items) {
            if (!first)
                m_out += separator;
            first = false;
            printItem(item);
        }
    }

    void newline()
    {
        m_out += '\n';
        // Two spaces a level: at level 2 the next line starts after four spaces.
        m_out.append(2 * m_level, ' ');
    }

    // Copies the text and replaces each line break by newline(), so continuation lines take the
    // current depth; the first goes on where the output stands. Empty lines are indented as well.
    // The text must not be a view into m_out, which may reallocate while it grows.
    void appendIndented(std::string_view text)
    {
        for (std::size_t start = 0;;) {
            const std::size_t end = text.find('\n', start);
            // On the last line end is npos, and substr() cuts the oversized length down to what is
            // left.
            m_out += text.substr(start, end - start);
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
        // Decides the space after the keyword. An operation with variables but no name still gets
        // it, as in "query ($id: ID)", while "mutation @a" does not, since directives() brings its
        // own space.
        const bool anonymous = operation.name.empty() && operation.variableDefinitions.empty();
        // An anonymous query with nothing else to say is printed as its bare selection set.
        if (!(operation.operation == OperationType::Query && anonymous && operation.directives.empty()
                && !operation.description)) {
            switch (operation.operation) {
            case OperationType::Query:
                m_out += "query";
                break;
            case OperationType::Mutation:
                m_out += "mutation";
                break;
            case OperationType::Subscription:
                m_out += "subscription";
                break;
            }
            if (!anonymous)
                m_out += ' ';
            m_out += operation.name;
            variableDefinitions(operation.variableDefinitions);
            directives(operation.directives);
            m_out += ' ';
        }
        selectionSet(operation.selectionSet);
    }

    // One line, unless a definition spans several lines (a block string default value): then each
    // stands on a line of its own, without indentation, as the reference printer does.
    void variableDefinitions(const std::vector<VariableDefinition> &definitions)
    {
        if (definitions.empty())
            return;
        // The only way to know whether a default value spans lines is to print it, so the one-line
        // form is written first and searched for a line break. If one is found, the output is cut
        // back to here and the list is written again.
        const std::size_t start = m_out.size();
        m_out += '(';
        variableDefinitionList(definitions, ", ");
        m_out += ')';
        if (m_out.find('\n', start) == std::string::npos)
            return;
        m_out.resize(start);
        m_out += "(\n";
        variableDefinitionList(definitions, "\n");
        m_out += "\n)";
    }

    void variableDefinitionList(const std::vector<VariableDefinition> &definitions, std::string_view separator)
    {
        separated(definitions, separator, [this](const VariableDefinition &definition) {
            m_out += '$';
            m_out += definition.name;
            m_out += ": ";
            type(definition.type);
            if (definition.defaultValue) {
                m_out += " = ";
                value(*definition.defaultValue);
            }
            directives(definition.directives);
        });
    }

    // Unwraps from the outside in: for [Int!]! the outer non-null prints the list first and adds
    // its "!" after the closing bracket. The checks for an empty vector cover trees built by hand,
    // as the parser puts one inner type in each wrapper.
    void type(const Type &type)
    {
        if (const auto *named = std::get_if<NamedType>(&type.kind)) {
            m_out += named->name;
        } else if (const auto *list = std::get_if<ListType>(&type.kind)) {
            m_out += '[';
            if (!list->of.empty())
                this->type(list->of.front());
            m_out += ']';
        } else if (const auto &nonNull = std::get<NonNullType>(type.kind); !nonNull.of.empty()) {
            this->type(nonNull.of.front());
            m_out += '!';
        }
    }

    // Each directive preceded by a space.
    void directives(const std::vector<Directive> &directives)
    {
        // Directive arguments stay on one line whatever their length; only the arguments of fields
        // are measured.
        for (const Directive &directive : directives) {
            m_out += " @";
            m_out += directive.name;
            if (!directive.arguments.empty()) {
                m_out += '(';
                argumentList(directive.arguments);
                m_out += ')';
            }
        }
    }

    void argumentList(const std::vector<Argument> &arguments)
    {
        separated(arguments, ", ", [this](const Argument &argument) { this->argument(argument); });
    }

    void argument(const Argument &argument)
    {
        m_out += argument.name;
        m_out += ": ";
        value(argument.value);
    }

    // Preceded by a space; an empty set prints nothing at all, as in the reference printer.
    void nestedSelectionSet(const SelectionSet &set)
    {
        if (set.selections.empty())
            return;
        m_out += ' ';
        selectionSet(set);
    }

    void selectionSet(const SelectionSet &set)
    {
        if (set.selections.empty())
            return;
        m_out += '{';
        // Raised for the selections and lowered before the last newline(), so the closing brace
        // lines up with the line that opened the set.
        ++m_level;
        for (const Selection &selection : set.selections) {
            newline();
            std::visit([this](const auto &s) { print(s); }, selection.kind);
        }
        --m_level;
        newline();
        m_out += '}';
    }

    void print(const Field &field)
    {
        // Marks where the field begins, so that fieldArguments() can count the alias and the name
        // in the length of the line.
        const std::size_t start = m_out.size();
        if (!field.alias.empty()) {
            m_out += field.alias;
            m_out += ": ";
        }
        m_out += field.name;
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
        const std::size_t prefixEnd = m_out.size();
        const std::size_t level = m_level;
        // Block strings among the arguments would otherwise be indented by the surrounding depth,
        // and those spaces would count towards the length.
        m_level = 0;
        m_out += '(';
        argumentList(field.arguments);
        m_out += ')';
        m_level = level;

        // A view into m_out, so it may be used only until the output changes; both conditions
        // below read it before their branches cut the text.
        const std::string_view line = std::string_view(m_out).substr(start);
        // Exactly 80 units still fit and 81 do not. The count covers alias, name and arguments up
        // to the closing parenthesis, but not the directives or the selection set that follow.
        if (unicode::utf16Length(line) > kMaxLineLength) {
            m_out.resize(prefixEnd);
            m_out += '(';
            // The arguments are printed afresh one level deeper, so block strings inside them pick
            // up the right indentation directly.
            ++m_level;
            for (const Argument &argument : field.arguments) {
                newline();
                this->argument(argument);
            }
            --m_level;
            newline();
            m_out += ')';
        } else if (m_level != 0 && line.find('\n') != std::string_view::npos) {
            // The short form is kept, but it was written at level 0, so its later lines still lack
            // their indentation. A copy is taken because appendIndented() writes into the string
            // it would be reading from.
            const std::string arguments = m_out.substr(prefixEnd);
            m_out.resize(prefixEnd);
            appendIndented(arguments);
        }
    }

    void print(const FragmentSpread &spread)
    {
        m_out += "...";
        m_out += spread.name;
        directives(spread.directives);
    }

    void print(const InlineFragment &fragment)
    {
        m_out += "...";
        // An empty condition means none was given, which leaves "..." followed by the directives
        // or the selection set.
        if (!fragment.typeCondition.empty()) {
            m_out += " on ";
            m_out += fragment.typeCondition;
        }
        directives(fragment.directives);
        nestedSelectionSet(fragment.selectionSet);
    }

    void fragmentDefinition(const FragmentDefinition &fragment)
    {
        description(fragment.description);
        m_out += "fragment ";
        m_out += fragment.name;
        m_out += " on ";
        m_out += fragment.typeCondition;
        directives(fragment.directives);
        m_out += ' ';
        selectionSet(fragment.selectionSet);
    }

    void print(const Variable &variable)
    {
        m_out += '$';
        m_out += variable.name;
    }
    // Numbers are printed from their original text, so 1.50 does not turn into 1.5.
    void print(const IntValue &value) { m_out += value.text; }
    void print(const FloatValue &value) { m_out += value.text; }
    void print(const BooleanValue &value) { m_out += value.value ? "true" : "false"; }
    void print(const NullValue &) { m_out += "null"; }
    void print(const EnumValue &value) { m_out += value.name; }

    void print(const ListValue &list)
    {
        m_out += '[';
        // Lists and objects stay on one line and without inner padding, as in [1, 2] and {a: 1};
        // only a block string inside can break the line.
        separated(list.items, ", ", [this](const Value &item) { value(item); });
        m_out += ']';
    }

    void print(const ObjectValue &object)
    {
        m_out += '{';
        separated(object.fields, ", ", [this](const ObjectField &field) {
            m_out += field.name;
            m_out += ": ";
            value(field.value);
        });
        m_out += '}';
    }

    void print(const StringValue &string)
    {
        // Block strings may hold line breaks and go through appendIndented(); quoted() escapes
        // every line break, so its output is always a single line.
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
            m_out += "\\u00";
            m_out += kHex[code >> 4];
            m_out += kHex[code & 0xF];
        };
        m_out += '"';
        // Start of the text not yet written. Characters that need no escape are only passed over
        // and then copied as one stretch.
        std::size_t chunk = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const auto byte = static_cast<unsigned char>(value[i]);
            const bool c1 = byte == 0xC2 && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) >= 0x80
                && static_cast<unsigned char>(value[i + 1]) <= 0x9F;
            if (byte >= 0x20 && byte != '"' && byte != '\\' && byte != 0x7F && !c1)
                continue;
            m_out.append(value, chunk, i - chunk);
            switch (byte) {
            case '\b':
                m_out += "\\b";
                break;
            case '\t':
                m_out += "\\t";
                break;
            case '\n':
                m_out += "\\n";
                break;
            case '\f':
                m_out += "\\f";
                break;
            case '\r':
                m_out += "\\r";
                break;
            case '"':
                m_out += "\\\"";
                break;
            case '\\':
                m_out += "\\\\";
                break;
            default:
                // Stepping the index takes in the second byte, so the stretch that starts after
                // this escape does not repeat it.
                if (c1)
                    unicodeEscape(static_cast<unsigned char>(value[++i]));
                else
                    unicodeEscape(byte);
            }
            chunk = i + 1;
        }
        m_out.append(value, chunk);
        m_out += '"';
    }

    std::string m_out;
    std::size_t m_level = 0;
};

} // namespace

// Definitions are set apart by one blank line, and no line break follows the last.
std::string print(const Document &document)
{
    Printer printer;
    printer.document(document);
    return printer.take();
}

// Prints the value at depth 0, so the lines of a block string get no indentation.
std::string print(const Value &value)
{
    Printer printer;
    printer.value(value);
    return printer.take();
}

} // namespace tessarine::graphql
