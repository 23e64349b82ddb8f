// Peak memory of reading one answer, per MiB of answer: `answer_memory <names|errors> <MiB>` builds a body
// of about that size, reads it as the catalogue link does (decode, check, outcome) and stores its data
// as the client does, then prints the growth of the peak resident size over the body's own size.
// `answer_memory records <count>` stores one answer of <count> six-field objects with ids, each its own
// cache record, and prints the heap the cache holds per record, then the peak growth per record, in bytes.
// One answer per process, so the peak belongs to that answer alone; run.sh repeats it and takes the median.

#include "service/normalizedcache.h"
#include "service/operationoutcome.h"
#include "service/responsereader.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/resource.h>

namespace {

using namespace tessarine;

double peakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// {"data":{"__typename":"Query","allMovieNames":["Movie 0000001",...]}}
QByteArray namesBody(qint64 bytes)
{
    QByteArray body;
    body.reserve(bytes + 64);
    body += R"({"data":{"__typename":"Query","allMovieNames":[)";
    for (int i = 0; body.size() < bytes; ++i)
        body += (i ? ",\"Movie " : "\"Movie ") + QByteArray::number(i).rightJustified(7, '0') + '"';
    body += "]}}";
    return body;
}

// {"data":null,"errors":[{"message":"No such movie 0000001","path":["movie"]},...]}
QByteArray errorsBody(qint64 bytes)
{
    QByteArray body;
    body.reserve(bytes + 64);
    body += R"({"data":null,"errors":[)";
    for (int i = 0; body.size() < bytes; ++i)
        body += (i ? "," : "") + QByteArray(R"({"message":"No such movie )")
            + QByteArray::number(i).rightJustified(7, '0') + R"(","path":["movie"]})";
    body += "]}";
    return body;
}

double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

int records(int count)
{
    QJsonArray movies;
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        movies.append(QJsonObject { { "__typename", "Movie" }, { "id", "m" + n },
            { "movie_name", QStringLiteral("Movie %1").arg(i, 7, 10, QLatin1Char('0')) }, { "size_mb", "700" },
            { "doodstream_code", "d-" + n }, { "streamtape_code", "s-" + n } });
    }
    auto data = std::make_optional(QJsonObject { { "__typename", "Query" }, { "allMovies", movies } });
    movies = {};
    const Operation operation
        = Operation::fromText(u"query { allMovies { id movie_name size_mb doodstream_code streamtape_code } }");
    NormalizedCache cache;
    const double heapBefore = heapInUse();
    const double peakBefore = peakMiB();
    cache.write(operation, *data);
    data.reset();
    if (!cache.read(operation))
        qFatal("the cache did not read back what it stored");
    std::printf("%.0f %.0f\n", (heapInUse() - heapBefore) / count, (peakMiB() - peakBefore) * 1024 * 1024 / count);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "records") == 0)
        return records(std::atoi(argv[2]));
    if (argc != 3 || (std::strcmp(argv[1], "names") != 0 && std::strcmp(argv[1], "errors") != 0)) {
        std::fprintf(stderr, "usage: answer_memory <names|errors> <MiB> | answer_memory records <count>\n");
        return 2;
    }
    const bool names = std::strcmp(argv[1], "names") == 0;
    const qint64 bytes = std::strtoll(argv[2], nullptr, 10) * 1024 * 1024;
    const QByteArray body = names ? namesBody(bytes) : errorsBody(bytes);
    const double before = peakMiB();

    const Operation operation = Operation::fromText(u"query ExampleQuery { allMovieNames }");
    NormalizedCache cache;
    {
        const LinkResult result = readResponse(200, body);
        if (const auto *answer = std::get_if<ServiceAnswer>(&result); answer && answer->data)
            cache.write(operation, *answer->data);
        const OperationOutcome outcome = OperationOutcome::fromNetwork(result);
        if (outcome.hasData() == !names)
            qFatal("the answer did not read as expected: %s", qPrintable(outcome.errorText().left(200)));
    }
    const double bodyMiB = double(body.size()) / (1024.0 * 1024.0);
    std::printf("%.2f\n", (peakMiB() - before) / bodyMiB);
    return 0;
}
