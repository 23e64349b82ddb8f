#pragma once

#include "service/operation.h"

#include <QJsonObject>

namespace tessarine {

// The program's GraphQL documents, kept once as resource files beside this one so that tests, benchmarks and the
// stand-in read exactly what the program sends.
enum class WireDocument { Version, TotalSize, AllMovieNames, AllSeriesNames, Movie, Series, MovieSeries, Report };

// `document` with `variables`, ready to send. All of them are read, parsed, given their type names and printed
// once, at the first call; every operation made from one document shares that preparation, so comparing two of
// them does not walk their syntax trees. A document that does not prepare is a fault of the build (asserted), and
// the client refuses to send it.
Operation wireOperation(WireDocument document, QJsonObject variables = {});

} // namespace tessarine
