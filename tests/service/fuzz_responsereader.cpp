// Arbitrary answers must end in an answer or a transport failure with a text, never a crash; a good answer
// must go through the cache, and what the cache reads back must survive being written and read again.

#include "service/normalizedcache.h"
#include "service/operationoutcome.h"
#include "service/responsereader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tessarine;
    static const Operation movie
        = Operation::fromText(u"query GetMovie($movieName: String!) {\n"
                              u"  movie(movie_name: $movieName) { movie_name size_mb img_data }\n"
                              u"  allMovieNames\n"
                              u"}",
            QJsonObject { { "movieName", "Example Title" } });
    if (size < 2)
        return 0;
    // The first two bytes choose the status, the rest is the body.
    const int status = 100 + (data[0] << 8 | data[1]) % 500;
    const QByteArray body(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    const LinkResult result = readResponse(status, body);
    const OperationOutcome outcome = OperationOutcome::fromNetwork(result);
    if (outcome.hasError() == outcome.hasData() || outcome.errorText().isEmpty() == outcome.hasError()) {
        std::fprintf(stderr, "an outcome must carry exactly one of data and error\n");
        std::abort();
    }
    if (outcome.hasData()) {
        NormalizedCache cache;
        cache.write(movie, *outcome.data());
        const std::optional<QJsonObject> read = cache.read(movie);
        if (read) {
            cache.write(movie, *read);
            if (cache.read(movie) != read) {
                std::fprintf(stderr, "the cache's own answer did not read back the same\n");
                std::abort();
            }
        }
    }
    return 0;
}
