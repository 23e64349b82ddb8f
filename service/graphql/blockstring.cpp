/*
 * Converts block strings both ways: dedent() strips the shared indentation and the blank outer
 * lines from raw text, and print() writes a value as a literal whose line breaks keep that
 * stripping from changing it. Lines end at '\n' alone, so a '\r' stays as ordinary text. print()
 * also escapes triple quotes, which dedent() does not undo.
 */
#include "blockstring.h"

#include "unicode.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace tessarine::graphql::blockstring {

namespace {

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t';
}

std::size_t leadingWhiteSpace(std::string_view line)
{
    std::size_t n = 0;
    while (n < line.size() && isWhiteSpace(line[n]))
        ++n;
    return n;
}

// The views point into `text`, which must outlive them. Empty text gives one empty line.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

std::string dedent(std::string_view text)
{
    const std::vector<std::string_view> lines = splitLines(text);
    // Lines "", "    a", "      b" and "  " give a common indent of 4, first 1 and last 2, so the
    // value is "a", a line break and "  b".
    std::size_t commonIndent = std::numeric_limits<std::size_t>::max();
    std::size_t first = lines.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t indent = leadingWhiteSpace(lines[i]);
        if (indent == lines[i].size())
            continue;
        first = std::min(first, i);
        last = i;
        if (i != 0)
            commonIndent = std::min(commonIndent, indent);
    }
    std::string value;
    if (first == lines.size())
        return value;
    value.reserve(text.size());
    for (std::size_t i = first; i <= last; ++i) {
        if (i != first)
            value += '\n';
        value += i == 0 ? lines[i] : lines[i].substr(std::min(commonIndent, lines[i].size()));
    }
    return value;
}

std::string print(std::string_view value)
{
    std::string escaped;
    escaped.reserve(value.size() + 8);
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value.compare(i, 3, R"(""")") == 0) {
            escaped += R"(\""")";
            // Together with the loop's own step this skips all three quotes, so four in a row
            // become one escape and a single quote.
            i += 2;
        } else {
            escaped += value[i];
        }
    }

    const std::vector<std::string_view> lines = splitLines(escaped);
    const bool singleLine = lines.size() == 1;
    // A first line without indentation followed only by indented lines would lose that indentation
    // when read back, unless the text starts on a line of its own.
    const bool forceLeadingNewLine = lines.size() > 1 && std::all_of(lines.begin() + 1, lines.end(), [](auto line) {
        return line.empty() || isWhiteSpace(line.front());
    });
    const bool trailingTripleQuotes = escaped.ends_with(R"(\""")");
    const bool trailingQuote = value.ends_with('"') && !trailingTripleQuotes;
    const bool trailingSlash = value.ends_with('\\');
    // Right before the closing quotes, a final quote would run into them and a final backslash
    // would escape them.
    const bool forceTrailingNewLine = trailingQuote || trailingSlash;
    const bool multipleLines = !singleLine || unicode::utf16Length(value) > 70 || forceTrailingNewLine
        || forceLeadingNewLine || trailingTripleQuotes;
    // Leading white space survives only on the first line; on a line of its own it would be
    // removed as indentation.
    const bool skipLeadingNewLine = singleLine && !value.empty() && isWhiteSpace(value.front());

    std::string out = R"(""")";
    if ((multipleLines && !skipLeadingNewLine) || forceLeadingNewLine)
        out += '\n';
    out += escaped;
    if (multipleLines || forceTrailingNewLine)
        out += '\n';
    out += R"(""")";
    return out;
}

} // namespace tessarine::graphql::blockstring
