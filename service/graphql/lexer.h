#pragma once

// Splits GraphQL text into tokens, skipping what the grammar ignores (white space, line terminators,
// commas, comments, a byte-order mark). Strings are decoded as they are read, so the parser can take
// their value without a second pass.

#include <cstddef>
#include <string>
#include <string_view>

namespace tessarine::graphql {

enum class TokenKind : unsigned char {
    End,
    Bang,
    Dollar,
    Amp,
    ParenL,
    ParenR,
    Spread,
    Colon,
    Equals,
    At,
    BracketL,
    BracketR,
    BraceL,
    Pipe,
    BraceR,
    Name,
    Int,
    Float,
    String,
    BlockString,
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text; // as written, quotes included
    std::size_t offset = 0;
};

// Thrown inside the parser only; parse() turns it into a SyntaxError with line and column.
struct ParseFailure {
    std::size_t offset;
    std::string message;
};

class Lexer {
public:
    Lexer(std::string_view source, std::size_t maxTokens);

    // Throws ParseFailure on text that is no token, or past the token limit.
    Token next();

    // The decoded value of the last String or BlockString token; taking it leaves it empty.
    std::string takeStringValue() { return std::move(m_stringValue); }

    // A description of the token for messages: `Name "id"`, `"{"`, `<EOF>`.
    static std::string describe(const Token &token);

private:
    void skipIgnored();
    Token punctuator(TokenKind kind, std::size_t length);
    Token readName();
    Token readNumber();
    Token readString();
    Token readBlockString();
    void readEscape(std::size_t &at);
    char32_t readFixedWidthEscape(std::size_t at);
    // Checks that the bytes at `at` are one well-formed character; gives its length in bytes.
    std::size_t sourceCharacter(std::size_t at, const char *context) const;
    [[noreturn]] void fail(std::size_t offset, std::string message) const;

    std::string_view m_source;
    std::size_t m_pos = 0;
    std::size_t m_tokens = 0;
    std::size_t m_maxTokens;
    std::string m_stringValue;
};

} // namespace tessarine::graphql
