// The eight documents the program sends, as written in the code and as they must travel.

#include "graphql/parser.h"
#include "graphql/printer.h"
#include "graphql/typenames.h"

#include <gtest/gtest.h>

namespace tessarine::graphql {
namespace {

struct Case {
    const char *written;
    const char *sent;
};

const Case kCases[] = {
    { "query MovieSearch { version }", "query MovieSearch {\n  __typename\n  version\n}" },
    { "query ExampleQuery { totalsize, version }", "query ExampleQuery {\n  __typename\n  totalsize\n  version\n}" },
    { "query ExampleQuery { allMovieNames }", "query ExampleQuery {\n  __typename\n  allMovieNames\n}" },
    { "query ExampleQuery { allSeriesNames }", "query ExampleQuery {\n  __typename\n  allSeriesNames\n}" },
    { R"(query GetMovie($movieName: String!) {
  movie(movie_name: $movieName) {
    movie_name
    size_mb
    img_data
    doodstream_code
    streamtape_code
    telegram
  }
})",
        "query GetMovie($movieName: String!) {\n  __typename\n  movie(movie_name: $movieName) {\n    __typename\n"
        "    movie_name\n    size_mb\n    img_data\n    doodstream_code\n    streamtape_code\n    telegram\n  }\n}" },
    { R"(query GetMovie($seriesName: String!) {
  series(series_name: $seriesName) {
    series_name
    moviename_ref
  }
})",
        "query GetMovie($seriesName: String!) {\n  __typename\n  series(series_name: $seriesName) {\n"
        "    __typename\n    series_name\n    moviename_ref\n  }\n}" },
    { R"(query GetMovie($movieName: String!) {
  movieseries(movie_name: $movieName) {
    movie_name
    size_mb
    img_data
    doodstream_code
    streamtape_code
  }
})",
        "query GetMovie($movieName: String!) {\n  __typename\n  movieseries(movie_name: $movieName) {\n"
        "    __typename\n    movie_name\n    size_mb\n    img_data\n    doodstream_code\n    streamtape_code\n  }\n}" },
    { R"(mutation ReportMovie($movieName: String!) {
  report(movie_name: $movieName) {
    is_reported
  }
})",
        "mutation ReportMovie($movieName: String!) {\n  __typename\n  report(movie_name: $movieName) {\n"
        "    __typename\n    is_reported\n  }\n}" },
};

TEST(PreparedTexts, TravelByteForByte)
{
    for (const Case &c : kCases) {
        ParseResult parsed = parse(c.written);
        ASSERT_TRUE(std::holds_alternative<Document>(parsed)) << c.written;
        Document &document = std::get<Document>(parsed);
        addTypenames(document);
        EXPECT_EQ(print(document), c.sent);
    }
}

TEST(PreparedTexts, PreparingTwiceChangesNothing)
{
    for (const Case &c : kCases) {
        Document document = std::get<Document>(parse(c.sent));
        addTypenames(document);
        EXPECT_EQ(print(document), c.sent);
    }
}

} // namespace
} // namespace tessarine::graphql
