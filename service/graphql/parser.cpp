/*
 * Builds a Document from the token stream by recursive descent. Each parse method starts with
 * m_token on the first token of its construct and leaves it on the first token after, so the
 * methods can be chained without looking back. Since advance() replaces both the token and, for
 * strings, the lexer's decoded value, whatever is needed from them is copied out first. Errors are
 * thrown from any depth with a byte offset, and parse() catches them and works out line and column
 * only then.
 */
#include "parser.h"

#include "lexer.h"
#include "unicode.h"

#include <utility>

namespace tessarine::graphql {

namespace {

// Recursive descent over the executable grammar with one token of lookahead. Failures unwind as
// ParseFailure (the lexer's and the parser's alike) and end as a SyntaxError value in parse().
class Parser {
public:
    // Loads the first token, since every parse method expects one to be waiting. This can already
    // throw, so the parser has to be constructed inside the try block of parse().
    Parser(std::string_view source, const ParseLimits &limits)
        : m_lexer(source, limits.maxTokens)
        , m_maxDepth(limits.maxDepth)
    {
        advance();
    }

    Document parseDocument()
    {
        Document document;
        // The body runs before the test, so an empty document is refused with "Unexpected <EOF>."
        // instead of giving a document without definitions.
        do {
            document.definitions.push_back(parseDefinition());
        } while (m_token.kind != TokenKind::End);
        return document;
    }

private:
    // Every construct that can hold itself counts one level, so no text nests deeper than the limit.
    class Nesting {
    public:
        // Must live as a local for as long as the construct is being read, as its destructor gives
        // the level back. With a limit of 128 the 129th open level fails. A throw from here skips
        // the destructor and leaves the count one too high, which does not matter because the
        // whole parse ends with it.
        explicit Nesting(Parser &parser)
            : m_parser(parser)
        {
            if (++m_parser.m_depth > m_parser.m_maxDepth)
                m_parser.fail("Document nests deeper than " + std::to_string(m_parser.m_maxDepth) + " levels.");
        }
        ~Nesting() { --m_parser.m_depth; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Parser &m_parser;
    };

    void advance() { m_token = m_lexer.next(); }

    // Consumes the token only if it is of this kind; the result tells whether it did. The loops
    // below use it to test for a closing bracket and step over it at once.
    bool skip(TokenKind kind)
    {
        if (m_token.kind != kind)
            return false;
        advance();
        return true;
    }

    // GraphQL has no reserved token kind for keywords. They arrive as names and are told apart by
    // their text where the grammar expects them, so a field may still be called "query".
    bool atKeyword(std::string_view keyword) const
    {
        return m_token.kind == TokenKind::Name && m_token.text == keyword;
    }

    [[noreturn]] void fail(std::string message) const { throw ParseFailure { m_token.offset, std::move(message) }; }
    [[noreturn]] void unexpected() const { fail("Unexpected " + Lexer::describe(m_token) + "."); }

    void expect(TokenKind kind, std::string_view what)
    {
        if (!skip(kind))
            fail("Expected " + std::string(what) + ", found " + Lexer::describe(m_token) + ".");
    }

    // Copies the text before advancing, since the current token is replaced by the next one.
    std::string expectName()
    {
        if (m_token.kind != TokenKind::Name)
            fail("Expected Name, found " + Lexer::describe(m_token) + ".");
        std::string name(m_token.text);
        advance();
        return name;
    }

    void expectKeyword(std::string_view keyword)
    {
        if (!atKeyword(keyword))
            fail("Expected \"" + std::string(keyword) + "\", found " + Lexer::describe(m_token) + ".");
        advance();
    }

    // Fragment names are names other than `on`, which would read as a type condition.
    std::string expectFragmentName()
    {
        if (atKeyword("on"))
            unexpected();
        return expectName();
    }

    Definition parseDefinition()
    {
        // A description may stand before an operation or a fragment, as the reference parser allows.
        std::optional<StringValue> description;
        if (m_token.kind == TokenKind::String || m_token.kind == TokenKind::BlockString) {
            // Kept because the error below is to point at the description, and by then the brace
            // is the current token.
            const std::size_t at = m_token.offset;
            // The value and the kind both belong to the current token, so they are read before
            // moving on.
            description = StringValue { m_lexer.takeStringValue(), m_token.kind == TokenKind::BlockString };
            advance();
            if (m_token.kind == TokenKind::BraceL)
                throw ParseFailure { at,
                    "Unexpected description, descriptions are not supported on shorthand queries." };
        }
        if (m_token.kind == TokenKind::BraceL) {
            OperationDefinition operation;
            operation.shorthand = true;
            operation.selectionSet = parseSelectionSet();
            return Definition { std::move(operation) };
        }
        if (m_token.kind == TokenKind::Name) {
            if (m_token.text == "query")
                return Definition { parseOperation(OperationType::Query, std::move(description)) };
            if (m_token.text == "mutation")
                return Definition { parseOperation(OperationType::Mutation, std::move(description)) };
            if (m_token.text == "subscription")
                return Definition { parseOperation(OperationType::Subscription, std::move(description)) };
            if (m_token.text == "fragment")
                return Definition { parseFragmentDefinition(std::move(description)) };
        }
        // Reached by type-system keywords such as "type", by other tokens, and by a description
        // that no operation or fragment follows.
        unexpected();
    }

    OperationDefinition parseOperation(OperationType type, std::optional<StringValue> description)
    {
        // Steps over the operation keyword, which parseDefinition() has only looked at.
        advance();
        OperationDefinition operation;
        operation.description = std::move(description);
        operation.operation = type;
        if (m_token.kind == TokenKind::Name)
            operation.name = expectName();
        if (skip(TokenKind::ParenL)) {
            // At least one definition is required, so "()" fails on the missing "$". Commas never
            // get here, as the lexer drops them.
            do {
                operation.variableDefinitions.push_back(parseVariableDefinition());
            } while (!skip(TokenKind::ParenR));
        }
        operation.directives = parseDirectives(false);
        operation.selectionSet = parseSelectionSet();
        return operation;
    }

    VariableDefinition parseVariableDefinition()
    {
        VariableDefinition definition;
        expect(TokenKind::Dollar, "\"$\"");
        definition.name = expectName();
        expect(TokenKind::Colon, "\":\"");
        definition.type = parseType();
        // Defaults, and the directives after them, are parsed as constants: a variable may not
        // refer to another variable.
        if (skip(TokenKind::Equals))
            definition.defaultValue = parseValue(true);
        definition.directives = parseDirectives(true);
        return definition;
    }

    // Builds from the inside out. For [Int!]! the recursive call gives Int wrapped as non-null,
    // the list wraps that, and the last "!" wraps the list. Each wrapper keeps its inner type as
    // the single element of a vector. Only one "!" is taken per type, so in "Int!!" the second is
    // left over and the caller refuses it.
    Type parseType()
    {
        Type type;
        if (skip(TokenKind::BracketL)) {
            const Nesting nesting(*this);
            ListType list;
            list.of.push_back(parseType());
            expect(TokenKind::BracketR, "\"]\"");
            type.kind = std::move(list);
        } else {
            type.kind = NamedType { expectName() };
        }
        if (skip(TokenKind::Bang)) {
            NonNullType nonNull;
            nonNull.of.push_back(std::move(type));
            return Type { std::move(nonNull) };
        }
        return type;
    }

    SelectionSet parseSelectionSet()
    {
        // Created before the brace is consumed, so a failure on depth points at the brace that
        // went too far.
        const Nesting nesting(*this);
        SelectionSet set;
        expect(TokenKind::BraceL, "\"{\"");
        // Selections are large; building them in place saves moving each one into the set.
        do {
            // The reference stays good during the call, because nested selections go into sets of
            // their own and only this loop grows this vector. An empty "{}" fails here, as a field
            // name is expected.
            parseSelection(set.selections.emplace_back());
        } while (!skip(TokenKind::BraceR));
        return set;
    }

    void parseSelection(Selection &selection)
    {
        if (!skip(TokenKind::Spread)) {
            parseField(selection.kind.emplace<Field>());
            return;
        }
        // After the three dots, "on" starts a type condition and any other name is a fragment
        // spread. What remains, a directive or a brace, is an inline fragment without a condition.
        const bool hasTypeCondition = atKeyword("on");
        if (!hasTypeCondition && m_token.kind == TokenKind::Name) {
            auto &spread = selection.kind.emplace<FragmentSpread>();
            spread.name = expectName();
            spread.directives = parseDirectives(false);
            return;
        }
        auto &fragment = selection.kind.emplace<InlineFragment>();
        if (hasTypeCondition) {
            advance();
            fragment.typeCondition = expectName();
        }
        fragment.directives = parseDirectives(false);
        fragment.selectionSet = parseSelectionSet();
    }

    void parseField(Field &field)
    {
        field.name = expectName();
        // One token of lookahead cannot tell an alias from a name, so the first name is taken as
        // the field's own and moved to the alias if a colon follows: "small: picture" ends with
        // alias small and name picture.
        if (skip(TokenKind::Colon)) {
            field.alias = std::move(field.name);
            field.name = expectName();
        }
        field.arguments = parseArguments(false);
        field.directives = parseDirectives(false);
        // A field without a brace keeps its selection set unset, which differs from a set that is
        // present.
        if (m_token.kind == TokenKind::BraceL)
            field.selectionSet = parseSelectionSet();
    }

    // A missing list is fine and gives an empty vector, but an opened one needs at least one
    // argument. The flag is handed on to each value, so constants stay constant at any depth.
    std::vector<Argument> parseArguments(bool isConst)
    {
        std::vector<Argument> arguments;
        if (!skip(TokenKind::ParenL))
            return arguments;
        do {
            Argument argument;
            argument.name = expectName();
            expect(TokenKind::Colon, "\":\"");
            argument.value = parseValue(isConst);
            arguments.push_back(std::move(argument));
        } while (!skip(TokenKind::ParenR));
        return arguments;
    }

    std::vector<Directive> parseDirectives(bool isConst)
    {
        std::vector<Directive> directives;
        // Directives are kept in the order written, repeats included; no "@" gives an empty
        // vector.
        while (skip(TokenKind::At)) {
            Directive directive;
            directive.name = expectName();
            directive.arguments = parseArguments(isConst);
            directives.push_back(std::move(directive));
        }
        return directives;
    }

    FragmentDefinition parseFragmentDefinition(std::optional<StringValue> description)
    {
        advance();
        FragmentDefinition fragment;
        fragment.description = std::move(description);
        fragment.name = expectFragmentName();
        expectKeyword("on");
        fragment.typeCondition = expectName();
        fragment.directives = parseDirectives(false);
        fragment.selectionSet = parseSelectionSet();
        return fragment;
    }

    // With isConst set, variables are refused, also inside lists and objects, because the flag
    // goes down with the recursion. Numbers and enum values are kept as text, without conversion.
    Value parseValue(bool isConst)
    {
        switch (m_token.kind) {
        case TokenKind::Dollar: {
            // Tested before advancing, so the error points at the "$".
            if (isConst)
                fail("Unexpected variable in a constant value.");
            advance();
            return Value { Variable { expectName() } };
        }
        case TokenKind::Int:
            return Value { IntValue { takeText() } };
        case TokenKind::Float:
            return Value { FloatValue { takeText() } };
        case TokenKind::String:
        case TokenKind::BlockString: {
            // Taken before advancing: the next token may be a string too.
            Value value { StringValue { m_lexer.takeStringValue(), m_token.kind == TokenKind::BlockString } };
            advance();
            return value;
        }
        case TokenKind::Name: {
            if (m_token.text == "true" || m_token.text == "false") {
                // Worked out before advance() replaces the token it compares.
                const bool value = m_token.text == "true";
                advance();
                return Value { BooleanValue { value } };
            }
            if (m_token.text == "null") {
                advance();
                return Value { NullValue {} };
            }
            return Value { EnumValue { takeText() } };
        }
        case TokenKind::BracketL: {
            const Nesting nesting(*this);
            advance();
            ListValue list;
            // Unlike selection sets and arguments, lists and objects may be empty, so the closing
            // bracket is tested first. At the end of the text parseValue() fails, which ends the
            // loop.
            while (!skip(TokenKind::BracketR))
                list.items.push_back(parseValue(isConst));
            return Value { std::move(list) };
        }
        case TokenKind::BraceL: {
            const Nesting nesting(*this);
            advance();
            ObjectValue object;
            while (!skip(TokenKind::BraceR)) {
                ObjectField field;
                field.name = expectName();
                expect(TokenKind::Colon, "\":\"");
                field.value = parseValue(isConst);
                object.fields.push_back(std::move(field));
            }
            return Value { std::move(object) };
        }
        default:
            unexpected();
        }
    }

    std::string takeText()
    {
        std::string text(m_token.text);
        advance();
        return text;
    }

    Lexer m_lexer;
    Token m_token;
    std::size_t m_depth = 0;
    std::size_t m_maxDepth;
};

SyntaxError locate(std::string_view text, std::size_t offset, std::string message)
{
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        // In CR LF only the LF counts, so the pair makes one line; a CR on its own counts too,
        // even as the last character.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
            lineStart = i + 1;
        }
    }
    const auto column = static_cast<int>(unicode::codePointCount(text.substr(lineStart, offset - lineStart))) + 1;
    return SyntaxError { std::move(message), line, column };
}

} // namespace

std::string SyntaxError::text() const
{
    return "Syntax Error: " + message + " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
}

ParseResult parse(std::string_view text, const ParseLimits &limits)
{
    try {
        return Parser(text, limits).parseDocument();
    } catch (const ParseFailure &failure) {
        return locate(text, failure.offset, failure.message);
    } catch (const std::bad_alloc &) {
        return SyntaxError { "Document too large to parse.", 1, 1 };
    }
}

} // namespace tessarine::graphql
