#pragma once

#include "service/operation.h"

#include <QJsonObject>
#include <QString>
#include <array>

namespace tessarine {

// The program's GraphQL documents, kept once as resource files beside this one so that tests, benchmarks and the
// stand-in read exactly what the program sends.
enum class WireDocument { Version, TotalSize, AllMovieNames, AllSeriesNames, Movie, Series, MovieSeries, Report };

// Every document the program sends, in the order above: what the benchmarks measure.
inline constexpr std::array allWireDocuments { WireDocument::Version, WireDocument::TotalSize,
    WireDocument::AllMovieNames, WireDocument::AllSeriesNames, WireDocument::Movie, WireDocument::Series,
    WireDocument::MovieSeries, WireDocument::Report };

// The name of the file that keeps `document` (`movie` for movie.graphql), and its text as written there.
QLatin1StringView wireDocumentName(WireDocument document);
QString wireDocumentText(WireDocument document);

// `document` with `variables`, ready to send. All of them are read, parsed, given their type names and printed
// once, at the first call; every operation made from one document shares that preparation, so comparing two of
// them does not walk their syntax trees. A document that does not prepare is a fault of the build (asserted), and
// the client refuses to send it.
Operation wireOperation(WireDocument document, QJsonObject variables = {});

} // namespace tessarine
