// The printer and the parser's error locations against fixtures written by the reference implementation
// (tests/oracle/print-fixtures.js regenerates them).

#include "graphql/parser.h"
#include "graphql/printer.h"
#include "withoutshorthand.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tessarine::graphql {
namespace {

namespace fs = std::filesystem;

// The folder is fixed at build time; the two tests read its "print" and "invalid" subfolders.
const fs::path kData = TESSARINE_GRAPHQL_DATA;

// Binary mode keeps newlines untouched, which matters because both input positions and expected
// texts are compared exactly.
std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each input beside the fixture that the reference implementation wrote for it.
std::vector<std::pair<fs::path, fs::path>> fixtures(const char *folder, const char *extension)
{
    // A directory iterator promises no order, so neither do the pairs; the tests name the current
    // input through SCOPED_TRACE instead of by index.
    std::vector<std::pair<fs::path, fs::path>> pairs;
    for (const auto &entry : fs::directory_iterator(kData / folder)) {
        if (entry.path().extension() == ".graphql")
            pairs.emplace_back(entry.path(), fs::path(entry.path()).replace_extension(extension));
    }
    return pairs;
}

TEST(PrinterFixtures, PrintsLikeTheReference)
{
    const auto cases = fixtures("print", ".printed");
    // Without a minimum, an empty folder would let the loop run zero times and the test pass.
    ASSERT_GE(cases.size(), 10u);
    for (const auto &[input, expected] : cases) {
        SCOPED_TRACE(input.filename().string());
        const ParseResult parsed = parse(readFile(input));
        // The streamed message is evaluated just when the assertion fails, and then the variant
        // does hold a SyntaxError, so this std::get does not throw.
        ASSERT_TRUE(std::holds_alternative<Document>(parsed)) << std::get<SyntaxError>(parsed).text();
        const std::string printed = print(std::get<Document>(parsed));
        EXPECT_EQ(printed, readFile(expected));

        // The canonical text reads back as the same document, and prints the same again.
        const ParseResult reparsed = parse(printed);
        ASSERT_TRUE(std::holds_alternative<Document>(reparsed)) << std::get<SyntaxError>(reparsed).text();
        EXPECT_TRUE(withoutShorthand(std::get<Document>(reparsed)) == withoutShorthand(std::get<Document>(parsed)));
        EXPECT_EQ(print(std::get<Document>(reparsed)), printed);
    }
}

TEST(PrinterFixtures, RejectsAtTheReferenceLocation)
{
    const auto cases = fixtures("invalid", ".location");
    ASSERT_GE(cases.size(), 30u);
    for (const auto &[input, expected] : cases) {
        SCOPED_TRACE(input.filename().string());
        const ParseResult parsed = parse(readFile(input));
        ASSERT_TRUE(std::holds_alternative<SyntaxError>(parsed));
        const auto &error = std::get<SyntaxError>(parsed);
        EXPECT_FALSE(error.message.empty());
        // A location fixture is one line such as "3:7" with its newline, hence the newline
        // appended to the computed text.
        EXPECT_EQ(std::to_string(error.line) + ':' + std::to_string(error.column) + '\n', readFile(expected))
            << error.message;
    }
}

} // namespace
} // namespace tessarine::graphql
