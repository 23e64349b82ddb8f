// The type-name rule, case by case, seen through the printed result.

#include "graphql/parser.h"
#include "graphql/printer.h"
#include "graphql/typenames.h"

#include <gtest/gtest.h>

namespace tessarine::graphql {
namespace {

// Parses, applies the rule and prints. An input that does not parse makes std::get throw, so a
// mistyped case fails the test instead of comparing something empty.
std::string withTypenames(const char *text)
{
    Document document = std::get<Document>(parse(text));
    addTypenames(document);
    return print(document);
}

// One example of the rule; the description is printed when the case fails, since the table has no
// other key.
struct Case {
    const char *what;
    const char *input;
    const char *expected;
};

// Inputs are written compactly and the expected texts in the printer's layout, so a mismatch can
// come from either the rule or the printing. Both tests below walk this table: a new row is
// checked for its result and for staying unchanged on a second pass.
const Case kCases[] = {
    { "root and nested field sets, leaves get nothing", "{ a { b { c } d(x: 1) } e }",
        "{\n  __typename\n  a {\n    __typename\n    b {\n      __typename\n      c\n    }\n    d(x: 1)\n  }\n  e\n}" },
    { "a set that holds __typename keeps it where it is", "query Q { a { b __typename } __typename }",
        "query Q {\n  a {\n    b\n    __typename\n  }\n  __typename\n}" },
    { "an aliased __typename field counts", "{ a { kind: __typename b } }",
        "{\n  __typename\n  a {\n    kind: __typename\n    b\n  }\n}" },
    { "a field aliased as __typename does not", "{ a { __typename: id } }",
        "{\n  __typename\n  a {\n    __typename\n    __typename: id\n  }\n}" },
    { "mutation root", "mutation M { m { ok } }", "mutation M {\n  __typename\n  m {\n    __typename\n    ok\n  }\n}" },
    { "subscription root left alone, its fields' sets not", "subscription S { e { id } }",
        "subscription S {\n  e {\n    __typename\n    id\n  }\n}" },
    { "inline fragments in a subscription root get nothing", "subscription S { ... on Subscription { e { id } } }",
        "subscription S {\n  ... on Subscription {\n    e {\n      __typename\n      id\n    }\n  }\n}" },
    { "a fragment definition's own set gets nothing, its fields' sets do", "fragment F on T { a { b } }",
        "fragment F on T {\n  a {\n    __typename\n    b\n  }\n}" },
    { "inline fragments' own sets get nothing, their fields' sets do",
        "{ a { ... on X { b { c } } ... @skip(if: true) { d } } }",
        "{\n  __typename\n  a {\n    __typename\n    ... on X {\n      b {\n        __typename\n        c\n      }\n"
        "    }\n    ... @skip(if: true) {\n      d\n    }\n  }\n}" },
    { "__typename inside a fragment does not count for the set around it", "{ a { ... on X { __typename } ...F } }",
        "{\n  __typename\n  a {\n    __typename\n    ... on X {\n      __typename\n    }\n    ...F\n  }\n}" },
    { "every definition of a document", "query A { a } query B { b }",
        "query A {\n  __typename\n  a\n}\n\nquery B {\n  __typename\n  b\n}" },
};

TEST(Typenames, Rule)
{
    // EXPECT lets the loop go on after a failure, so one run reports each broken case.
    for (const Case &c : kCases)
        EXPECT_EQ(withTypenames(c.input), c.expected) << c.what;
}

TEST(Typenames, SecondApplicationChangesNothing)
{
    for (const Case &c : kCases) {
        Document once = std::get<Document>(parse(c.input));
        addTypenames(once);
        // The copy is taken after the first pass and before the second, so the two documents
        // differ by exactly one application. Comparing the trees rather than printed text also
        // catches a difference that printing would not show.
        Document twice = once;
        addTypenames(twice);
        EXPECT_TRUE(once == twice) << c.what;
    }
}

TEST(Typenames, AddedFieldIsAPlainField)
{
    Document document = std::get<Document>(parse("{ a }"));
    addTypenames(document);
    const auto &root = std::get<OperationDefinition>(document.definitions.front().kind).selectionSet;
    // One selection was written and one added; the size is asserted before the front element is
    // read as a Field.
    ASSERT_EQ(root.selections.size(), 2u);
    const auto &added = std::get<Field>(root.selections.front().kind);
    // Equality with a field that has a name and four empty members shows that the added node
    // carries nothing else that could alter printing or comparison.
    EXPECT_TRUE(added == (Field { {}, "__typename", {}, {}, {} }));
    // With no alias set, the response key is the name itself.
    EXPECT_EQ(added.responseKey(), "__typename");
}

} // namespace
} // namespace tessarine::graphql
