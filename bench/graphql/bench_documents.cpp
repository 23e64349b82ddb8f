// Preparing the program's eight documents: parse, add type names, print. The anchor is the same work
// done by the reference implementation (anchor.js); run.sh prints both and their ratio.

#include "graphql/parser.h"
#include "graphql/printer.h"
#include "graphql/typenames.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using namespace tessarine::graphql;

// The files are read on the first call and kept, so later calls cost no disk access.
const std::vector<std::string> &documents()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::filesystem::path> files;
        for (const auto &entry : std::filesystem::directory_iterator(TESSARINE_BENCH_DOCUMENTS))
            files.push_back(entry.path());
        // Directory iteration has no set order; sorting gives each run the same sequence.
        std::sort(files.begin(), files.end());
        std::vector<std::string> read;
        for (const auto &file : files) {
            std::ifstream in(file, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            read.push_back(text.str());
        }
        return read;
    }();
    return texts;
}

// On a syntax error the benchmark is marked as failed with the error's text and an empty document
// comes back, so callers can finish their pass without a check of their own.
Document parsed(const std::string &text, benchmark::State &state)
{
    ParseResult result = parse(text);
    if (!std::holds_alternative<Document>(result)) {
        state.SkipWithError(std::get<SyntaxError>(result).text().c_str());
        return {};
    }
    return std::move(std::get<Document>(result));
}

void prepareEightDocuments(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::string &text : documents()) {
            // Parsed afresh on each pass because addTypenames changes the document in place.
            Document document = parsed(text, state);
            addTypenames(document);
            std::string printed = print(document);
            // Keeps the optimiser from discarding a result nobody reads.
            benchmark::DoNotOptimize(printed.data());
        }
    }
    // Counts documents, not passes: 1,000 iterations over eight texts make 8,000 items, so the
    // reported rate is per document.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(documents().size()));
}
BENCHMARK(prepareEightDocuments);

// Parsing alone, to show its share of the full preparation above.
void parseEightDocuments(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::string &text : documents()) {
            Document document = parsed(text, state);
            benchmark::DoNotOptimize(&document);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(documents().size()));
}
BENCHMARK(parseEightDocuments);

void printEightDocuments(benchmark::State &state)
{
    // Parsing and adding type names happen before the timed loop, so only printing is measured, on
    // the same documents the full preparation prints. A syntax error here marks the run as failed
    // before the loop, which then does not execute.
    std::vector<Document> prepared;
    for (const std::string &text : documents()) {
        prepared.push_back(parsed(text, state));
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

BENCHMARK_MAIN();
