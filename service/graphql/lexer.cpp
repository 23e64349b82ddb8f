/*
 * Turns query text into tokens, one per call: next() steps over ignored text, then picks a reader
 * by the first character left. The readers share m_pos and leave it just past the token they
 * return. The string readers scan with an index of their own and also fill m_stringValue, which
 * the next string token overwrites, so a caller has to take the value first. Token text is a view
 * into the source, so the source must outlive the tokens. Bad input leaves through fail() with the
 * byte offset of the trouble, and scanning does not resume after it.
 */
#include "lexer.h"

#include "blockstring.h"
#include "unicode.h"

#include <cstdio>

namespace tessarine::graphql {

namespace {

// The ranges are spelled out because isalpha() would depend on the locale and GraphQL names are
// ASCII only.
bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isNameContinue(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives -1 for a character that is no hex digit, so callers must test the sign before using the
// result.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string codePointName(unsigned value)
{
    char buffer[16];
    // Pads to at least four digits: byte 7 becomes U+0007. Even eight digits with the prefix and
    // the terminator fit the buffer.
    std::snprintf(buffer, sizeof buffer, "U+%04X", value);
    return buffer;
}

// What the text holds at `at`, for messages: a printable character in quotes, else its code point.
std::string characterDescription(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return "<EOF>";
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7F)
        return codePointName(byte);
    // A multi-byte character is quoted whole, since its first byte alone would make the message
    // malformed UTF-8.
    const std::size_t length = unicode::sequenceLength(text, at);
    if (length == 0)
        return "an invalid UTF-8 sequence";
    return '"' + std::string(text.substr(at, length)) + '"';
}

constexpr std::string_view kTripleQuote = R"(""")";

} // namespace

Lexer::Lexer(std::string_view source, std::size_t maxTokens)
    : m_source(source)
    , m_maxTokens(maxTokens)
{
}

void Lexer::fail(std::size_t offset, std::string message) const
{
    throw ParseFailure { offset, std::move(message) };
}

Token Lexer::next()
{
    skipIgnored();
    // The end is tested before the token is counted, so a document with exactly m_maxTokens tokens
    // still gets its End token. Calling again at the end gives End again.
    if (m_pos >= m_source.size())
        return Token { TokenKind::End, {}, m_pos };
    if (++m_tokens > m_maxTokens)
        fail(m_pos, "Document contains more than " + std::to_string(m_maxTokens) + " tokens.");

    switch (m_source[m_pos]) {
    case '!':
        return punctuator(TokenKind::Bang, 1);
    case '$':
        return punctuator(TokenKind::Dollar, 1);
    case '&':
        return punctuator(TokenKind::Amp, 1);
    case '(':
        return punctuator(TokenKind::ParenL, 1);
    case ')':
        return punctuator(TokenKind::ParenR, 1);
    case ':':
        return punctuator(TokenKind::Colon, 1);
    case '=':
        return punctuator(TokenKind::Equals, 1);
    case '@':
        return punctuator(TokenKind::At, 1);
    case '[':
        return punctuator(TokenKind::BracketL, 1);
    case ']':
        return punctuator(TokenKind::BracketR, 1);
    case '{':
        return punctuator(TokenKind::BraceL, 1);
    case '|':
        return punctuator(TokenKind::Pipe, 1);
    case '}':
        return punctuator(TokenKind::BraceR, 1);
    case '.':
        // compare() clamps its length to the text that is left, so a source ending in one or two
        // dots is a mismatch and not a read past the end.
        if (m_source.compare(m_pos, 3, "...") == 0)
            return punctuator(TokenKind::Spread, 3);
        fail(m_pos, R"(Unexpected character: ".".)");
    case '"':
        // Three quotes have to be tested first; otherwise a block string would read as an empty
        // string followed by another string.
        return m_source.compare(m_pos, 3, kTripleQuote) == 0 ? readBlockString() : readString();
    default:
        break;
    }
    const char c = m_source[m_pos];
    if (isNameStart(c))
        return readName();
    // A minus sign can only begin a number here; readNumber() refuses it when no digit follows.
    if (c == '-' || isDigit(c))
        return readNumber();
    fail(m_pos, "Unexpected character: " + characterDescription(m_source, m_pos) + ".");
}

void Lexer::skipIgnored()
{
    while (m_pos < m_source.size()) {
        switch (m_source[m_pos]) {
        case ' ':
        case '\t':
        case ',':
        case '\n':
        case '\r':
            ++m_pos;
            break;
        case '#':
            ++m_pos;
            // Stops in front of the line terminator and leaves it to the outer loop. The text
            // moves by whole characters, so malformed UTF-8 is refused even inside a comment.
            while (m_pos < m_source.size() && m_source[m_pos] != '\n' && m_source[m_pos] != '\r')
                m_pos += sourceCharacter(m_pos, "Comment");
            break;
        case '\xEF':
            // Other characters also start with this byte. They end the skipping, and next() then
            // reports them as unexpected.
            if (m_source.compare(m_pos, 3, "\xEF\xBB\xBF") != 0)
                return;
            m_pos += 3;
            break;
        default:
            return;
        }
    }
}

std::size_t Lexer::sourceCharacter(std::size_t at, const char *context) const
{
    // Any Unicode scalar value may appear in strings and comments, control characters included; the
    // printer escapes them again.
    if (static_cast<unsigned char>(m_source[at]) < 0x80)
        return 1;
    // A length of zero stands for a malformed sequence. Failing on it also keeps the callers'
    // loops moving, as they add the result to their position.
    const std::size_t length = unicode::sequenceLength(m_source, at);
    if (length == 0)
        fail(at, std::string("Invalid UTF-8 sequence within ") + context + ".");
    return length;
}

Token Lexer::punctuator(TokenKind kind, std::size_t length)
{
    const Token token { kind, m_source.substr(m_pos, length), m_pos };
    m_pos += length;
    return token;
}

Token Lexer::readName()
{
    const std::size_t start = m_pos;
    ++m_pos;
    while (m_pos < m_source.size() && isNameContinue(m_source[m_pos]))
        ++m_pos;
    return Token { TokenKind::Name, m_source.substr(start, m_pos - start), start };
}

// Checks the form only and keeps the number as written, so no range or precision is lost here. For
// -0.5e+3 it takes the sign, the single 0, the fraction and the exponent, and gives a Float;
// without fraction or exponent the token is an Int.
Token Lexer::readNumber()
{
    const std::size_t start = m_pos;
    // Reads as a null character past the end, which is neither digit, sign, point nor letter, so
    // the checks below need no bounds tests.
    const auto at = [this](std::size_t i) { return i < m_source.size() ? m_source[i] : '\0'; };
    // Requires at least one digit, which refuses a lone minus sign, "1." and "1e".
    const auto digits = [&] {
        if (!isDigit(at(m_pos)))
            fail(m_pos, "Invalid number, expected digit but got: " + characterDescription(m_source, m_pos) + ".");
        while (isDigit(at(m_pos)))
            ++m_pos;
    };

    bool isFloat = false;
    if (at(m_pos) == '-')
        ++m_pos;
    if (at(m_pos) == '0') {
        ++m_pos;
        // A leading zero must stand alone: 0 and 0.5 pass, 01 fails at the 1.
        if (isDigit(at(m_pos)))
            fail(m_pos, "Invalid number, unexpected digit after 0: " + characterDescription(m_source, m_pos) + ".");
    } else {
        digits();
    }
    if (at(m_pos) == '.') {
        isFloat = true;
        ++m_pos;
        digits();
    }
    if (at(m_pos) == 'e' || at(m_pos) == 'E') {
        isFloat = true;
        ++m_pos;
        if (at(m_pos) == '+' || at(m_pos) == '-')
            ++m_pos;
        digits();
    }
    // A number may not run straight into a name or another point. Without this 0xF would split
    // into 0 and the name xF, and 1.2.3 would fail less clearly.
    if (at(m_pos) == '.' || isNameStart(at(m_pos)))
        fail(m_pos, "Invalid number, expected digit but got: " + characterDescription(m_source, m_pos) + ".");
    return Token { isFloat ? TokenKind::Float : TokenKind::Int, m_source.substr(start, m_pos - start), start };
}

Token Lexer::readString()
{
    const std::size_t start = m_pos;
    m_stringValue.clear();
    std::size_t at = m_pos + 1;
    // Start of the raw text not yet copied. Plain stretches are appended in one go, when an escape
    // or the closing quote ends them.
    std::size_t chunk = at;
    while (at < m_source.size()) {
        const char c = m_source[at];
        if (c == '"') {
            m_stringValue.append(m_source, chunk, at - chunk);
            m_pos = at + 1;
            return Token { TokenKind::String, m_source.substr(start, m_pos - start), start };
        }
        if (c == '\\') {
            m_stringValue.append(m_source, chunk, at - chunk);
            // Moves the index past the escape, so the next stretch begins after it and the
            // backslash is not copied.
            readEscape(at);
            chunk = at;
            continue;
        }
        // An ordinary string may not span lines; the failure points at the line terminator.
        if (c == '\n' || c == '\r')
            break;
        at += sourceCharacter(at, "String");
    }
    fail(at, "Unterminated string.");
}

// On entry the index is at the backslash; on return it is just past the whole escape, whose
// decoded character has been appended. Failures leave the index at the backslash, so that is the
// position reported.
void Lexer::readEscape(std::size_t &at)
{
    const char c = at + 1 < m_source.size() ? m_source[at + 1] : '\0';
    char simple = 0;
    switch (c) {
    case '"':
    case '\\':
    case '/':
        simple = c;
        break;
    case 'b':
        simple = '\b';
        break;
    case 'f':
        simple = '\f';
        break;
    case 'n':
        simple = '\n';
        break;
    case 'r':
        simple = '\r';
        break;
    case 't':
        simple = '\t';
        break;
    case 'u':
        break;
    default:
        fail(at, "Invalid character escape sequence.");
    }
    if (simple != 0) {
        m_stringValue += simple;
        at += 2;
        return;
    }

    if (at + 2 < m_source.size() && m_source[at + 2] == '{') {
        // \u{...}: any number of hex digits, as long as the value stays a Unicode scalar value.
        char32_t value = 0;
        std::size_t i = at + 3;
        for (; i < m_source.size() && m_source[i] != '}'; ++i) {
            const int digit = hexValue(m_source[i]);
            // The bound is tested after each digit, so the value cannot overflow however many
            // digits follow; leading zeros are harmless.
            if (digit < 0 || (value = value * 16 + static_cast<char32_t>(digit)) > 0x10FFFF)
                fail(at, "Invalid Unicode escape sequence.");
        }
        // Refuses a missing closing brace, empty braces and the surrogate range, which holds no
        // characters.
        if (i >= m_source.size() || i == at + 3 || (value >= 0xD800 && value <= 0xDFFF))
            fail(at, "Invalid Unicode escape sequence.");
        unicode::appendCodePoint(m_stringValue, value);
        at = i + 1;
        return;
    }

    const char32_t unit = readFixedWidthEscape(at);
    // A low surrogate is valid only as the second half of a pair, which the next branch reads.
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        fail(at, "Invalid Unicode escape sequence.");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        // A surrogate pair written as two escapes stands for one character beyond the first plane.
        const char32_t low = at + 7 < m_source.size() && m_source[at + 6] == '\\' && m_source[at + 7] == 'u'
            ? readFixedWidthEscape(at + 6)
            : 0;
        if (low < 0xDC00 || low > 0xDFFF)
            fail(at, "Invalid Unicode escape sequence.");
        unicode::appendCodePoint(m_stringValue, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        at += 12;
        return;
    }
    unicode::appendCodePoint(m_stringValue, unit);
    at += 6;
}

// Expects the index of the backslash and reads the four digits after the u without moving
// anything. Text that ends early counts as a bad digit.
char32_t Lexer::readFixedWidthEscape(std::size_t at)
{
    char32_t value = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const int digit = i < m_source.size() ? hexValue(m_source[i]) : -1;
        if (digit < 0)
            fail(at, "Invalid Unicode escape sequence.");
        value = value * 16 + static_cast<char32_t>(digit);
    }
    return value;
}

Token Lexer::readBlockString()
{
    const std::size_t start = m_pos;
    std::string lines;
    std::size_t at = m_pos + 3;
    std::size_t chunk = at;
    while (at < m_source.size()) {
        const char c = m_source[at];
        if (c == '"' && m_source.compare(at, 3, kTripleQuote) == 0) {
            lines.append(m_source, chunk, at - chunk);
            m_stringValue = blockstring::dedent(lines);
            m_pos = at + 3;
            return Token { TokenKind::BlockString, m_source.substr(start, m_pos - start), start };
        }
        // This is the only escape in a block string; any other backslash is copied as it stands.
        if (c == '\\' && m_source.compare(at + 1, 3, kTripleQuote) == 0) {
            lines.append(m_source, chunk, at - chunk);
            lines += kTripleQuote;
            at += 4;
            chunk = at;
            continue;
        }
        if (c == '\r') {
            lines.append(m_source, chunk, at - chunk);
            lines += '\n';
            // CR LF is taken as one line terminator, so it gives one line break and not two.
            at += at + 1 < m_source.size() && m_source[at + 1] == '\n' ? 2 : 1;
            chunk = at;
            continue;
        }
        at += sourceCharacter(at, "String");
    }
    fail(at, "Unterminated string.");
}

// String tokens are named by kind alone, so a long string does not end up in an error message.
std::string Lexer::describe(const Token &token)
{
    switch (token.kind) {
    case TokenKind::End:
        return "<EOF>";
    case TokenKind::Name:
        return "Name \"" + std::string(token.text) + '"';
    case TokenKind::Int:
        return "Int \"" + std::string(token.text) + '"';
    case TokenKind::Float:
        return "Float \"" + std::string(token.text) + '"';
    case TokenKind::String:
        return "String";
    case TokenKind::BlockString:
        return "BlockString";
    default:
        return '"' + std::string(token.text) + '"';
    }
}

} // namespace tessarine::graphql
