#pragma once

// Prints in the canonical form of the reference GraphQL implementation (graphql-js 16): two-space
// indentation, one selection per line, arguments on one line unless that line would pass 80
// characters, definitions separated by an empty line, no trailing line feed.

#include "ast.h"

#include <string>

namespace tessarine::graphql {

std::string print(const Document &document);
std::string print(const Value &value);

} // namespace tessarine::graphql
