#pragma once

// UTF-8 helpers shared by the lexer and the printer.

#include <cstddef>
#include <string>
#include <string_view>

namespace tessarine::graphql::unicode {

// Length of the well-formed UTF-8 sequence starting at text[at] (1 to 4), or 0 when the bytes there
// are not one (overlong forms, surrogates and values past U+10FFFF included).
std::size_t sequenceLength(std::string_view text, std::size_t at);

void appendCodePoint(std::string &out, char32_t codePoint);

// The length a JavaScript string of the same text would have (UTF-16 code units); the canonical
// printer's line-length rules are stated in those units.
std::size_t utf16Length(std::string_view text);

// Characters (Unicode code points) in well-formed UTF-8 text.
std::size_t codePointCount(std::string_view text);

} // namespace tessarine::graphql::unicode
