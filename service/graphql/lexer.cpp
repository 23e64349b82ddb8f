#include "lexer.h"

#include "blockstring.h"
#include "unicode.h"

#include <cstdio>

namespace tessarine::graphql {

namespace {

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
    const std::size_t length = unicode::sequenceLength(text, at);
    if (length == 0)
        return "an invalid UTF-8 sequence";
    return '"' + std::string(text.substr(at, length)) + '"';
}

constexpr std::string_view kTripleQuote = R"(""")";

} // namespace

Lexer::Lexer(std::string_view source, std::size_t maxTokens)
    : source_(source)
    , maxTokens_(maxTokens)
{
}

void Lexer::fail(std::size_t offset, std::string message) const
{
    throw ParseFailure { offset, std::move(message) };
}

Token Lexer::next()
{
    skipIgnored();
    if (pos_ >= source_.size())
        return Token { TokenKind::End, {}, pos_ };
    if (++tokens_ > maxTokens_)
        fail(pos_, "Document contains more than " + std::to_string(maxTokens_) + " tokens.");

    switch (source_[pos_]) {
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
        if (source_.compare(pos_, 3, "...") == 0)
            return punctuator(TokenKind::Spread, 3);
        fail(pos_, R"(Unexpected character: ".".)");
    case '"':
        return source_.compare(pos_, 3, kTripleQuote) == 0 ? readBlockString() : readString();
    default:
        break;
    }
    const char c = source_[pos_];
    if (isNameStart(c))
        return readName();
    if (c == '-' || isDigit(c))
        return readNumber();
    fail(pos_, "Unexpected character: " + characterDescription(source_, pos_) + ".");
}

void Lexer::skipIgnored()
{
    while (pos_ < source_.size()) {
        switch (source_[pos_]) {
        case ' ':
        case '\t':
        case ',':
        case '\n':
        case '\r':
            ++pos_;
            break;
        case '#':
            ++pos_;
            while (pos_ < source_.size() && source_[pos_] != '\n' && source_[pos_] != '\r')
                pos_ += sourceCharacter(pos_, "Comment");
            break;
        case '\xEF':
            if (source_.compare(pos_, 3, "\xEF\xBB\xBF") != 0)
                return;
            pos_ += 3;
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
    if (static_cast<unsigned char>(source_[at]) < 0x80)
        return 1;
    const std::size_t length = unicode::sequenceLength(source_, at);
    if (length == 0)
        fail(at, std::string("Invalid UTF-8 sequence within ") + context + ".");
    return length;
}

Token Lexer::punctuator(TokenKind kind, std::size_t length)
{
    const Token token { kind, source_.substr(pos_, length), pos_ };
    pos_ += length;
    return token;
}

Token Lexer::readName()
{
    const std::size_t start = pos_;
    ++pos_;
    while (pos_ < source_.size() && isNameContinue(source_[pos_]))
        ++pos_;
    return Token { TokenKind::Name, source_.substr(start, pos_ - start), start };
}

Token Lexer::readNumber()
{
    const std::size_t start = pos_;
    const auto at = [this](std::size_t i) { return i < source_.size() ? source_[i] : '\0'; };
    const auto digits = [&] {
        if (!isDigit(at(pos_)))
            fail(pos_, "Invalid number, expected digit but got: " + characterDescription(source_, pos_) + ".");
        while (isDigit(at(pos_)))
            ++pos_;
    };

    bool isFloat = false;
    if (at(pos_) == '-')
        ++pos_;
    if (at(pos_) == '0') {
        ++pos_;
        if (isDigit(at(pos_)))
            fail(pos_, "Invalid number, unexpected digit after 0: " + characterDescription(source_, pos_) + ".");
    } else {
        digits();
    }
    if (at(pos_) == '.') {
        isFloat = true;
        ++pos_;
        digits();
    }
    if (at(pos_) == 'e' || at(pos_) == 'E') {
        isFloat = true;
        ++pos_;
        if (at(pos_) == '+' || at(pos_) == '-')
            ++pos_;
        digits();
    }
    if (at(pos_) == '.' || isNameStart(at(pos_)))
        fail(pos_, "Invalid number, expected digit but got: " + characterDescription(source_, pos_) + ".");
    return Token { isFloat ? TokenKind::Float : TokenKind::Int, source_.substr(start, pos_ - start), start };
}

Token Lexer::readString()
{
    const std::size_t start = pos_;
    stringValue_.clear();
    std::size_t at = pos_ + 1;
    std::size_t chunk = at;
    while (at < source_.size()) {
        const char c = source_[at];
        if (c == '"') {
            stringValue_.append(source_, chunk, at - chunk);
            pos_ = at + 1;
            return Token { TokenKind::String, source_.substr(start, pos_ - start), start };
        }
        if (c == '\\') {
            stringValue_.append(source_, chunk, at - chunk);
            readEscape(at);
            chunk = at;
            continue;
        }
        if (c == '\n' || c == '\r')
            break;
        at += sourceCharacter(at, "String");
    }
    fail(at, "Unterminated string.");
}

void Lexer::readEscape(std::size_t &at)
{
    const char c = at + 1 < source_.size() ? source_[at + 1] : '\0';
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
        stringValue_ += simple;
        at += 2;
        return;
    }

    if (at + 2 < source_.size() && source_[at + 2] == '{') {
        // \u{...}: any number of hex digits, as long as the value stays a Unicode scalar value.
        char32_t value = 0;
        std::size_t i = at + 3;
        for (; i < source_.size() && source_[i] != '}'; ++i) {
            const int digit = hexValue(source_[i]);
            if (digit < 0 || (value = value * 16 + static_cast<char32_t>(digit)) > 0x10FFFF)
                fail(at, "Invalid Unicode escape sequence.");
        }
        if (i >= source_.size() || i == at + 3 || (value >= 0xD800 && value <= 0xDFFF))
            fail(at, "Invalid Unicode escape sequence.");
        unicode::appendCodePoint(stringValue_, value);
        at = i + 1;
        return;
    }

    const char32_t unit = readFixedWidthEscape(at);
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        fail(at, "Invalid Unicode escape sequence.");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        // A surrogate pair written as two escapes stands for one character beyond the first plane.
        const char32_t low = at + 7 < source_.size() && source_[at + 6] == '\\' && source_[at + 7] == 'u'
            ? readFixedWidthEscape(at + 6)
            : 0;
        if (low < 0xDC00 || low > 0xDFFF)
            fail(at, "Invalid Unicode escape sequence.");
        unicode::appendCodePoint(stringValue_, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        at += 12;
        return;
    }
    unicode::appendCodePoint(stringValue_, unit);
    at += 6;
}

char32_t Lexer::readFixedWidthEscape(std::size_t at)
{
    char32_t value = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const int digit = i < source_.size() ? hexValue(source_[i]) : -1;
        if (digit < 0)
            fail(at, "Invalid Unicode escape sequence.");
        value = value * 16 + static_cast<char32_t>(digit);
    }
    return value;
}

Token Lexer::readBlockString()
{
    const std::size_t start = pos_;
    std::string lines;
    std::size_t at = pos_ + 3;
    std::size_t chunk = at;
    while (at < source_.size()) {
        const char c = source_[at];
        if (c == '"' && source_.compare(at, 3, kTripleQuote) == 0) {
            lines.append(source_, chunk, at - chunk);
            stringValue_ = blockstring::dedent(lines);
            pos_ = at + 3;
            return Token { TokenKind::BlockString, source_.substr(start, pos_ - start), start };
        }
        if (c == '\\' && source_.compare(at + 1, 3, kTripleQuote) == 0) {
            lines.append(source_, chunk, at - chunk);
            lines += kTripleQuote;
            at += 4;
            chunk = at;
            continue;
        }
        if (c == '\r') {
            lines.append(source_, chunk, at - chunk);
            lines += '\n';
            at += at + 1 < source_.size() && source_[at + 1] == '\n' ? 2 : 1;
            chunk = at;
            continue;
        }
        at += sourceCharacter(at, "String");
    }
    fail(at, "Unterminated string.");
}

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
