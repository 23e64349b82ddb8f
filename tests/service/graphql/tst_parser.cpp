// What the parser builds, when two documents are equal, what it refuses, and the limits that keep
// hostile text from costing more than an error.

#include "graphql/parser.h"

#include <gtest/gtest.h>

namespace tessarine::graphql {
namespace {

// A parse error is recorded as a test failure but doesn't stop the caller, which gets an empty
// Document and goes on. Two failed parses would therefore compare equal, yet the test still fails
// through the recorded error.
Document parsed(std::string_view text)
{
    ParseResult result = parse(text);
    if (const auto *error = std::get_if<SyntaxError>(&result))
        ADD_FAILURE() << error->text() << "\n" << text;
    return std::get_if<Document>(&result) ? std::move(std::get<Document>(result)) : Document {};
}

// The mirror of parsed(): accepted text is the failure here. Callers that ignore the returned
// error still check something, because the failure is recorded inside. With no limits given, the
// parser's defaults apply.
SyntaxError rejected(std::string_view text, const ParseLimits &limits = {})
{
    ParseResult result = parse(text, limits);
    if (!std::holds_alternative<SyntaxError>(result)) {
        // Some callers pass text millions of characters long, so the message quotes only its
        // start.
        ADD_FAILURE() << "accepted: " << text.substr(0, 80);
        return {};
    }
    return std::get<SyntaxError>(result);
}

// Looks in the first definition alone, which must be an operation, and compares the field's name,
// not its alias. Selections ahead of the match must be plain fields, since std::get throws on a
// spread or inline fragment. The result refers into the document, so the document must outlive it.
const Value &argument(const Document &document, std::string_view field, std::string_view name)
{
    const auto &set = std::get<OperationDefinition>(document.definitions.front().kind).selectionSet;
    for (const Selection &selection : set.selections) {
        const auto &f = std::get<Field>(selection.kind);
        if (f.name != field)
            continue;
        for (const Argument &a : f.arguments) {
            if (a.name == name)
                return a.value;
        }
    }
    // Static because the function returns a reference, which needs an object that is still there
    // after the return.
    static const Value none;
    ADD_FAILURE() << "no argument " << name << " on " << field;
    return none;
}

// Returns a copy, so it can be called on a temporary document. A value of another kind gives the
// marker text, which then shows up in the failed comparison.
std::string stringArgument(const Document &document, std::string_view field, std::string_view name)
{
    const auto *string = std::get_if<StringValue>(&argument(document, field, name).kind);
    return string ? string->value : "<not a string>";
}

TEST(Parser, BuildsOperationsFieldsAndFragments)
{
    const Document document = parsed(R"(
        query Q($id: ID!, $list: [[Int!]] = [[1]] @d) @op { alias: node(id: $id) { ...F ... on User @i { name } } }
        fragment F on Node { id }
        { short }
    )");
    ASSERT_EQ(document.definitions.size(), 3u);

    // Definitions keep their order in the text, so each index below picks a known one. std::get
    // throws if the kind is wrong, which fails the test.
    const auto &query = std::get<OperationDefinition>(document.definitions[0].kind);
    EXPECT_EQ(query.operation, OperationType::Query);
    EXPECT_EQ(query.name, "Q");
    EXPECT_FALSE(query.shorthand);
    ASSERT_EQ(query.variableDefinitions.size(), 2u);
    EXPECT_TRUE(query.variableDefinitions[0].type == (Type { NonNullType { { Type { NamedType { "ID" } } } } }));
    // This is the inner [Int!]; the next line wraps it once more to make [[Int!]]. The non-null
    // mark belongs to Int, not to either list.
    const Type listType { ListType { { Type { NonNullType { { Type { NamedType { "Int" } } } } } } } };
    EXPECT_TRUE(query.variableDefinitions[1].type == (Type { ListType { { listType } } }));
    ASSERT_TRUE(query.variableDefinitions[1].defaultValue);
    // @d follows the default value inside the parentheses, so it belongs to $list, while @op after
    // them belongs to the query.
    EXPECT_EQ(query.variableDefinitions[1].directives.size(), 1u);
    ASSERT_EQ(query.directives.size(), 1u);
    EXPECT_EQ(query.directives[0].name, "op");

    const auto &node = std::get<Field>(query.selectionSet.selections.at(0).kind);
    EXPECT_EQ(node.alias, "alias");
    EXPECT_EQ(node.name, "node");
    EXPECT_EQ(node.responseKey(), "alias");
    ASSERT_TRUE(node.selectionSet);
    ASSERT_EQ(node.selectionSet->selections.size(), 2u);
    EXPECT_EQ(std::get<FragmentSpread>(node.selectionSet->selections[0].kind).name, "F");
    const auto &inlineFragment = std::get<InlineFragment>(node.selectionSet->selections[1].kind);
    EXPECT_EQ(inlineFragment.typeCondition, "User");
    EXPECT_EQ(inlineFragment.directives.at(0).name, "i");

    const auto &fragment = std::get<FragmentDefinition>(document.definitions[1].kind);
    EXPECT_EQ(fragment.name, "F");
    EXPECT_EQ(fragment.typeCondition, "Node");

    // The parser accepts an unnamed operation beside other definitions; that is no syntax error
    // here.
    const auto &shorthand = std::get<OperationDefinition>(document.definitions[2].kind);
    EXPECT_TRUE(shorthand.shorthand);
    EXPECT_TRUE(shorthand.name.empty());
}

// Numbers stay text, so nothing is lost to conversion: -0 keeps its sign, 1.50 its last zero, and
// the 30-digit integer would not fit in 64 bits.
TEST(Parser, KeepsNumbersAsWrittenAndDecodesLiterals)
{
    const Document document = parsed(R"({ f(
        i: -0, big: 123456789012345678901234567890, x: 6.02E+23, y: 1.50,
        t: true, n: null, e: RED, v: $var, l: [1, "two"], o: {k: {k: []}}) })");
    EXPECT_TRUE(argument(document, "f", "i") == (Value { IntValue { "-0" } }));
    EXPECT_TRUE(argument(document, "f", "big") == (Value { IntValue { "123456789012345678901234567890" } }));
    EXPECT_TRUE(argument(document, "f", "x") == (Value { FloatValue { "6.02E+23" } }));
    EXPECT_TRUE(argument(document, "f", "y") == (Value { FloatValue { "1.50" } }));
    EXPECT_TRUE(argument(document, "f", "t") == (Value { BooleanValue { true } }));
    EXPECT_TRUE(argument(document, "f", "n") == (Value { NullValue {} }));
    EXPECT_TRUE(argument(document, "f", "e") == (Value { EnumValue { "RED" } }));
    EXPECT_TRUE(argument(document, "f", "v") == (Value { Variable { "var" } }));
    EXPECT_TRUE(argument(document, "f", "l")
        == (Value { ListValue { { Value { IntValue { "1" } }, Value { StringValue { "two", false } } } } }));
    const Value inner { ObjectValue { { ObjectField { "k", Value { ListValue {} } } } } };
    EXPECT_TRUE(argument(document, "f", "o") == (Value { ObjectValue { { ObjectField { "k", inner } } } }));
}

TEST(Parser, DecodesStrings)
{
    const Document document = parsed(R"({ s(
        escapes: "q\" b\\ s\/ \b\f\n\r\t",
        bmp: "caf\u00E9 \u20ac",
        pair: "\uD83D\uDE00",
        braced: "\u{1F600}\u{0041}",
        raw: "é😀",
        block: """
            first
              indented
            last \""" end
        """,
        crlf: """a
  b
  c""") })");
    EXPECT_EQ(stringArgument(document, "s", "escapes"), "q\" b\\ s/ \b\f\n\r\t");
    EXPECT_EQ(stringArgument(document, "s", "bmp"), "café €");
    // The two escapes are surrogate halves that make one character: 0x10000 + (0x3D << 10) + 0x200
    // = 0x1F600, the same one the braced form names directly.
    EXPECT_EQ(stringArgument(document, "s", "pair"), "😀");
    EXPECT_EQ(stringArgument(document, "s", "braced"), "😀A");
    EXPECT_EQ(stringArgument(document, "s", "raw"), "é😀");
    // The blank first and last lines go, and so does the common indent of 12 spaces, which leaves
    // 2 before "indented". The closing line has just 8 spaces but is blank, so it doesn't count;
    // if it did, "first" would keep 4.
    EXPECT_EQ(stringArgument(document, "s", "block"), "first\n  indented\nlast \"\"\" end");
    EXPECT_TRUE(std::get<StringValue>(argument(document, "s", "block").kind).block);
    EXPECT_EQ(stringArgument(document, "s", "crlf"), "a\nb\nc");
    // An ordinary literal, so that \r is a real carriage return. Both \r\n and a lone \r end a
    // line and come out as \n, and the shared indent of 3 is removed.
    EXPECT_EQ(stringArgument(parsed("{ s(x: \"\"\"a\r\n   b\r   c\"\"\") }"), "s", "x"), "a\nb\nc");
}

TEST(Parser, TwoParsesOfOneTextAreEqual)
{
    const char *text
        = R"(query GetMovie($movieName: String!) { movie(movie_name: $movieName) { movie_name img_data } })";
    EXPECT_TRUE(parsed(text) == parsed(text));
    // What the grammar ignores does not make documents differ.
    EXPECT_TRUE(parsed("{ a, b }") == parsed("# comment\n{\r\n\ta\n  b,,, }"));
}

// Each pair differs in one respect, so a comparison that skips that part of the tree fails on its
// own line. Spelling counts as well as meaning: 1 and 1.0 differ in kind, and a block string
// differs from a quoted one with the same content.
TEST(Parser, DifferentDocumentsAreUnequal)
{
    const std::pair<const char *, const char *> pairs[] = {
        { "{ a }", "{ b }" },
        { "{ a b }", "{ b a }" },
        { "{ x: a }", "{ a }" },
        { "{ a(x: 1) }", "{ a(x: 2) }" },
        { "{ a(x: 1) }", "{ a(x: 1.0) }" },
        { "{ a(x: 1) }", "{ a(y: 1) }" },
        { R"({ a(x: "s") })", R"({ a(x: """s""") })" },
        { R"({ a(x: "s") })", "{ a(x: s) }" },
        { "{ a(x: [1]) }", "{ a(x: [1, 1]) }" },
        { "{ a(x: {k: 1}) }", "{ a(x: {j: 1}) }" },
        { "{ a @d }", "{ a }" },
        { "{ a { b } }", "{ a }" },
        { "query Q { a }", "query R { a }" },
        { "query Q { a }", "mutation Q { a }" },
        { "query Q($v: Int) { a }", "query Q($v: Int!) { a }" },
        { "query Q($v: Int = 1) { a }", "query Q($v: Int) { a }" },
        { "{ ... on A { a } }", "{ ... on B { a } }" },
        { "{ ...F }", "{ ...G }" },
        { "fragment F on A { a }", "fragment F on B { a }" },
        { "{ a }", "{ a } { a }" },
    };
    for (const auto &[left, right] : pairs)
        EXPECT_FALSE(parsed(left) == parsed(right)) << left << " vs " << right;
}

// Each expected error is message, line and column, both counted from 1. The place is that of the
// offending byte or token, not of the construct around it: the broken string opens at column 8,
// but its bad byte is at 9.
TEST(Parser, RefusesWhatIsNotAnExecutableDocument)
{
    const std::pair<const char *, SyntaxError> cases[] = {
        { "type Query { a: Int }", { R"(Unexpected Name "type".)", 1, 1 } },
        { "schema { query: Q }", { R"(Unexpected Name "schema".)", 1, 1 } },
        { "{ a }\nextend type Q { b: Int }", { R"(Unexpected Name "extend".)", 2, 1 } },
        { "\"described\" { a }",
            { "Unexpected description, descriptions are not supported on shorthand queries.", 1, 1 } },
        { R"("a" "b" query Q { a })", { "Unexpected String.", 1, 5 } },
        { "{ a(x: \"\xC3\") }", { "Invalid UTF-8 sequence within String.", 1, 9 } },
        { "{ a(x: \"\xED\xA0\x80\") }", { "Invalid UTF-8 sequence within String.", 1, 9 } },
        { "# \xFF\n{ a }", { "Invalid UTF-8 sequence within Comment.", 1, 3 } },
        { "{ é }", { R"(Unexpected character: "é".)", 1, 3 } },
        { "{ a }\n  \xC3\xA9\xC3\xA9 }", { R"(Unexpected character: "é".)", 2, 3 } },
        { "query Q { a(x: $) }", { "Expected Name, found \")\".", 1, 17 } },
    };
    for (const auto &[text, expected] : cases) {
        const SyntaxError error = rejected(text);
        EXPECT_EQ(error, expected) << text << "\n" << error.text();
    }
}

TEST(Parser, ErrorTextNamesThePlace)
{
    EXPECT_EQ(rejected("{\n  a(\n}").text(), R"(Syntax Error: Expected Name, found "}". (line 3, column 1))");
}

std::string repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Selection sets, lists and objects share one depth count. With a limit of 4, the outer braces
// take one level and leave three for the value, so [[[1]]] passes and [[[[1]]]] doesn't.
TEST(Parser, LimitsNestingDepth)
{
    const ParseLimits limits { 4, 1000 };
    EXPECT_TRUE(std::holds_alternative<Document>(parse("{ a { b { c { d } } } }", limits)));
    // Column 17 is the fifth opening brace, the first one past the limit.
    EXPECT_EQ(rejected("{ a { b { c { d { e } } } } }", limits).column, 17);
    EXPECT_TRUE(std::holds_alternative<Document>(parse("{ a(x: [[[1]]]) }", limits)));
    rejected("{ a(x: [[[[1]]]]) }", limits);
    rejected("{ a(x: {k: {k: {k: {}}}}) }", limits);
    // The variable's type doesn't add to the depth of the selection set after it, so four list
    // levels fit here.
    EXPECT_TRUE(std::holds_alternative<Document>(parse("query ($v: [[[[Int]]]]) { a }", limits)));
    rejected("query ($v: [[[[[Int]]]]]) { a }", limits);
}

// The openers are never closed, so the depth error must come while descending, before the end of
// the text is reached. It also comes before the token limit: in the first text the 129th brace is
// token 257.
TEST(Parser, HostileNestingIsAnErrorNotAStackOverflow)
{
    const std::size_t deep = 1'000'000;
    const std::string texts[] = {
        repeated("{a", deep),
        "{ a(x: " + repeated("[", deep) + ") }",
        "{ a(x: " + repeated("{k:", deep) + ") }",
        "query ($v: " + repeated("[", deep) + ") { a }",
    };
    for (const std::string &text : texts) {
        const SyntaxError error = rejected(text);
        EXPECT_EQ(error.message, "Document nests deeper than 128 levels.");
    }
}

TEST(Parser, LimitsTokenCount)
{
    // 99,997 names and two braces.
    const std::string wide = "{ " + repeated("a ", 99'997) + "}"; // 99,999 tokens
    EXPECT_TRUE(std::holds_alternative<Document>(parse(wide)));
    const SyntaxError error = rejected("{ " + repeated("a ", 100'000) + "}");
    EXPECT_EQ(error.message, "Document contains more than 100000 tokens.");
    // The brace, a and b use up the three tokens, so the error points at c, the fourth.
    EXPECT_EQ(rejected("{ a b c }", ParseLimits { 128, 3 }).column, 7);
}

} // namespace
} // namespace tessarine::graphql
