#pragma once

// Block strings ("""...""") carry text with its indentation; these turn the written form into the value
// and back, by the same rules as the reference implementation so that printing never changes a value.

#include <string>
#include <string_view>

namespace tessarine::graphql::blockstring {

// lines: the block's content with \""" already turned into """ and every line terminator into "\n".
// Removes the indentation common to all lines but the first, and leading and trailing blank lines.
std::string dedent(std::string_view lines);

// The written form of a value, quotes included, with "\n" line breaks (the printer indents them).
std::string print(std::string_view value);

} // namespace tessarine::graphql::blockstring
