// The eight documents the program sends, as its resource files hold them and as they must travel.

#include "graphql/parser.h"
#include "graphql/printer.h"
#include "graphql/typenames.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tessarine::graphql {
namespace {

// One table row: a resource file's name and the exact text expected from it once type names are
// added and the result is printed.
struct Case {
    const char *file;
    const char *sent;
};

// What each of the program's own documents must look like on the wire.
const Case kCases[] = {
    { "version.graphql", "query MovieSearch {\n  __typename\n  version\n}" },
    { "totalsize.graphql", "query ExampleQuery {\n  __typename\n  totalsize\n  version\n}" },
    { "allmovienames.graphql", "query ExampleQuery {\n  __typename\n  allMovieNames\n}" },
    { "allseriesnames.graphql", "query ExampleQuery {\n  __typename\n  allSeriesNames\n}" },
    { "movie.graphql",
        "query GetMovie($movieName: String!) {\n  __typename\n  movie(movie_name: $movieName) {\n    __typename\n"
        "    movie_name\n    size_mb\n    img_data\n    doodstream_code\n    streamtape_code\n    telegram\n  }\n}" },
    { "series.graphql",
        "query GetMovie($seriesName: String!) {\n  __typename\n  series(series_name: $seriesName) {\n"
        "    __typename\n    series_name\n    moviename_ref\n  }\n}" },
    { "movieseries.graphql",
        "query GetMovie($movieName: String!) {\n  __typename\n  movieseries(movie_name: $movieName) {\n"
        "    __typename\n    movie_name\n    size_mb\n    img_data\n    doodstream_code\n    streamtape_code\n  }\n}" },
    { "report.graphql",
        "mutation ReportMovie($movieName: String!) {\n  __typename\n  report(movie_name: $movieName) {\n"
        "    __typename\n    is_reported\n  }\n}" },
};

// Joins the name onto the folder compiled in as TESSARINE_WIRE_DOCUMENTS and reads in binary, so
// line endings reach the parser as they are stored. A file that cannot be opened gives an empty
// string, not an error.
std::string documentText(const char *file)
{
    std::ifstream in(std::filesystem::path(TESSARINE_WIRE_DOCUMENTS) / file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PreparedTexts, TravelByteForByte)
{
    for (const Case &c : kCases) {
        const std::string written = documentText(c.file);
        // A missing file shows up here under its own name, before the parser is handed empty text.
        ASSERT_FALSE(written.empty()) << c.file;
        ParseResult parsed = parse(written);
        ASSERT_TRUE(std::holds_alternative<Document>(parsed)) << c.file;
        auto &document = std::get<Document>(parsed);
        addTypenames(document);
        // The comparison is exact down to the end: the expected texts close with a brace and no
        // newline.
        EXPECT_EQ(print(document), c.sent);
    }
}

TEST(PreparedTexts, PreparingTwiceChangesNothing)
{
    for (const Case &c : kCases) {
        // Starts from the sent text, not the resource file, so each field set that needs a
        // __typename already holds one. A second one added, or any change of layout in printing,
        // would break the equality.
        Document document = std::get<Document>(parse(c.sent));
        addTypenames(document);
        EXPECT_EQ(print(document), c.sent);
    }
}

} // namespace
} // namespace tessarine::graphql
