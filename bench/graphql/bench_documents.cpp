// Preparing the program's eight documents: parse, add type names, print. The anchor is the same work
// done by the reference implementation (anchor.js); run.sh prints both and their ratio.

#include "app/documents/wiredocuments.h"
#include "graphql/parser.h"
#include "graphql/printer.h"
#include "graphql/typenames.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace tessarine::graphql;

// The texts as the registry holds them; their names go into the benchmark's context, so that the anchor reads
// exactly these files.
const std::vector<std::string> &documents()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> read;
        read.reserve(tessarine::allWireDocuments.size());
        for (const tessarine::WireDocument document : tessarine::allWireDocuments)
            read.push_back(tessarine::wireDocumentText(document).toStdString());
        return read;
    }();
    return texts;
}

// A document that does not parse makes every figure meaningless: stop the whole run, loudly.
Document parsed(const std::string &text)
{
    ParseResult result = parse(text);
    if (!std::holds_alternative<Document>(result)) {
        std::fprintf(stderr, "bench_graphql_documents: a document did not parse: %s\n%s\n",
            std::get<SyntaxError>(result).text().c_str(), text.c_str());
        std::exit(EXIT_FAILURE);
    }
    return std::move(std::get<Document>(result));
}

void prepareEightDocuments(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::string &text : documents()) {
            Document document = parsed(text);
            addTypenames(document);
            std::string printed = print(document);
            benchmark::DoNotOptimize(printed.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(documents().size()));
}
BENCHMARK(prepareEightDocuments);

void parseEightDocuments(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::string &text : documents()) {
            Document document = parsed(text);
            benchmark::DoNotOptimize(&document);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(documents().size()));
}
BENCHMARK(parseEightDocuments);

void printEightDocuments(benchmark::State &state)
{
    std::vector<Document> prepared;
    for (const std::string &text : documents()) {
        prepared.push_back(parsed(text));
        addTypenames(prepared.back());
    }
    for (auto _ : state) {
        for (const Document &document : prepared) {
            std::string printed = print(document);
            benchmark::DoNotOptimize(printed.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(prepared.size()));
}
BENCHMARK(printEightDocuments);

} // namespace

int main(int argc, char **argv)
{
    std::string names;
    for (const tessarine::WireDocument document : tessarine::allWireDocuments)
        names += (names.empty() ? "" : ",") + tessarine::wireDocumentName(document).toString().toStdString();
    benchmark::AddCustomContext("documents", names);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
