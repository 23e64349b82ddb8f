// Reading answers and caching them: a 10,000-name allMovieNames answer, and 1,000 movie answers into one
// cache. Each answer is read from its body bytes, turned into an outcome, written to the cache and read
// back complete, as a watch does. The anchor (anchor.js) is graphql-js parsing the same bodies and
// executing the same documents over them; run.sh prints both and their ratio.

#include "app/documents/wiredocuments.h"
#include "service/normalizedcache.h"
#include "service/operationoutcome.h"
#include "service/responsereader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <benchmark/benchmark.h>

namespace {

using namespace tessarine;

QString movieName(int i)
{
    return QStringLiteral("Movie %1").arg(i, 5, 10, QLatin1Char('0'));
}

// The same bodies as anchor.js builds.
QByteArray allMovieNamesBody()
{
    QJsonArray names;
    for (int i = 0; i < 10000; ++i)
        names.append(movieName(i));
    return QJsonDocument(
        QJsonObject { { "data", QJsonObject { { "__typename", "Query" }, { "allMovieNames", names } } } })
        .toJson(QJsonDocument::Compact);
}

QByteArray movieBody(int i)
{
    const QString n = QString::number(i);
    const QJsonObject movie { { "__typename", "Movie" }, { "movie_name", movieName(i) }, { "size_mb", "700" },
        { "img_data", QJsonArray { "img-" + n + "-1", "img-" + n + "-2", "img-" + n + "-3" } },
        { "doodstream_code", "d-" + n }, { "streamtape_code", "s-" + n }, { "telegram", "t-" + n } };
    return QJsonDocument(QJsonObject { { "data", QJsonObject { { "__typename", "Query" }, { "movie", movie } } } })
        .toJson(QJsonDocument::Compact);
}

std::size_t readAndCache(NormalizedCache &cache, const Operation &operation, const QByteArray &body)
{
    const OperationOutcome outcome = OperationOutcome::fromNetwork(readResponse(200, body));
    if (!outcome.hasData())
        qFatal("the benchmark's answer did not read: %s", qPrintable(outcome.errorText()));
    cache.write(operation, *outcome.data());
    const std::optional<QJsonObject> read = cache.read(operation);
    if (!read)
        qFatal("the cache did not find the answer it was given");
    return std::size_t(read->size());
}

void allMovieNames(benchmark::State &state)
{
    const Operation operation = wireOperation(WireDocument::AllMovieNames);
    const QByteArray body = allMovieNamesBody();
    for (auto _ : state) {
        NormalizedCache cache;
        benchmark::DoNotOptimize(readAndCache(cache, operation, body));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * body.size());
}
BENCHMARK(allMovieNames)->Unit(benchmark::kMicrosecond);

void thousandMovies(benchmark::State &state)
{
    std::vector<Operation> operations;
    std::vector<QByteArray> bodies;
    for (int i = 0; i < 1000; ++i) {
        operations.push_back(wireOperation(WireDocument::Movie, QJsonObject { { "movieName", movieName(i) } }));
        bodies.push_back(movieBody(i));
    }
    for (auto _ : state) {
        NormalizedCache cache;
        std::size_t fields = 0;
        for (std::size_t i = 0; i < operations.size(); ++i)
            fields += readAndCache(cache, operations[i], bodies[i]);
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(thousandMovies)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
