// Arbitrary bytes must give a document or a syntax error, never a crash; a document must print to a
// text that reads back as the same document.

#include "graphql/parser.h"
#include "graphql/printer.h"
#include "withoutshorthand.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tessarine::graphql;
    const ParseResult parsed = parse(std::string_view(reinterpret_cast<const char *>(data), size));
    const auto *document = std::get_if<Document>(&parsed);
    if (!document)
        return 0;
    const std::string printed = print(*document);
    const ParseResult reparsed = parse(printed);
    if (const auto *error = std::get_if<SyntaxError>(&reparsed)) {
        std::fprintf(stderr, "printed text does not parse: %s\n%s\n", error->text().c_str(), printed.c_str());
        std::abort();
    }
    if (withoutShorthand(std::get<Document>(reparsed)) != withoutShorthand(*document)) {
        std::fprintf(stderr, "printed text parses to another document:\n%s\n", printed.c_str());
        std::abort();
    }
    return 0;
}
