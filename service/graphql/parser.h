#pragma once

// Reads the executable grammar of GraphQL, October 2021 edition: operations (named, anonymous and the
// shorthand) and fragments, each of the last two with a description before it if the text gives one, as
// the reference implementation (graphql-js 16) reads them; type-system definitions are refused. A document that cannot
// be read gives a SyntaxError value; nothing throws out of parse(). The limits bound the work and the stack a hostile
// text can cost.

#include "ast.h"
#include "syntaxerror.h"

#include <cstddef>
#include <string_view>
#include <variant>

namespace tessarine::graphql {

struct ParseLimits {
    // Selection sets, list and object values and list types all count towards one nesting depth.
    std::size_t maxDepth = 128;
    std::size_t maxTokens = 100'000;
};

using ParseResult = std::variant<Document, SyntaxError>;

// text is UTF-8; a leading byte-order mark is skipped like white space.
ParseResult parse(std::string_view text, const ParseLimits &limits = {});

} // namespace tessarine::graphql
