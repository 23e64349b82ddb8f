#pragma once

#include <string>

namespace tessarine::graphql {

// Why a text is not a GraphQL document, and where: line and column are 1-based, the column counted in
// characters (Unicode code points) from the start of the line.
struct SyntaxError {
    std::string message;
    int line = 0;
    int column = 0;
    bool operator==(const SyntaxError &) const = default;

    // "Syntax Error: <message> (line L, column C)"
    std::string text() const;
};

} // namespace tessarine::graphql
