// The store's speed beside its limits. Each figure alternates the store's run with its anchors' runs, round by round
// (A B A B ...), and gives the median of the round-by-round ratios with their spread (lowest-highest):
//  - opening a box of 100,000 frames against reading the same bytes in this process and taking their CRC-32, the
//    floor of any open that checks every frame (and, on POSIX, against `cat`, which is mostly process start-up);
//  - opening boxes whose keys are all distinct, from 10,000 to 1,000,000 frames: the time per frame should not grow;
//  - compaction against the system's copy, plain and with what compaction promises (the copy forced to the device,
//    a durable rename);
//  - puts, one write each.
// Wall-clock time throughout: the anchors' work partly happens in the kernel or in other processes.
#include "alternation.h"
#include "store/boxstorage.h"
#include "store/boxstore.h"
#include "store/bytewriter.h"
#include "store/crc32.h"
#include "store/inlinefileworkrunner.h"
#include "store/nativefilesystem.h"
#include "systemcopy.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

using namespace tessarine::store;
using namespace tessarine::store::bench;
using tessarine::Result;

// Each CRC-32 of the read-and-check anchor lands here; with external linkage the compiler cannot drop the work that
// makes it.
std::uint32_t readAndCrcSink = 0;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A fresh folder holding mybox.hive with `frames` frames of 100-byte text values. With `keys` below `frames`, the
// keys repeat in turn, as in a long-lived box that was never compacted; with `keys` equal to `frames`, each is new.
class DataFolder {
public:
    DataFolder(std::size_t frames, std::size_t keys)
        : m_keys(keys)
    {
        m_path
            = std::filesystem::temp_directory_path() / ("tessarine-bench-" + std::to_string(std::random_device {}()));
        std::filesystem::create_directories(m_path);
        ByteWriter writer;
        for (std::size_t i = 0; i < frames; ++i) {
            const Value value(std::string(100, char('a' + i % 26)));
            if (!writer.writeFrame(Key("key-" + std::to_string(i % keys)), &value).ok())
                throw std::runtime_error("encoding failed");
        }
        std::ofstream(hive(), std::ios::binary)
            .write(reinterpret_cast<const char *>(writer.bytes().data()), std::streamsize(writer.bytes().size()));
    }
    DataFolder(const DataFolder &) = delete;
    DataFolder &operator=(const DataFolder &) = delete;
    ~DataFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    std::string folder() const { return m_path.string(); }
    std::string file(const char *name) const { return (m_path / name).string(); }
    std::string hive() const { return file("mybox.hive"); }
    double megabytes() const { return double(std::filesystem::file_size(hive())) / 1e6; }
    std::size_t keys() const { return m_keys; }

private:
    std::filesystem::path m_path;
    std::size_t m_keys;
};

NativeFileSystem files;
InlineFileWorkRunner runner;

// The sizes and rounds of every figure: the full run's, or the quick run's (the smallest that still measures each
// figure, for the test command).
struct Sizes {
    std::size_t openFrames = 100000;
    std::size_t openRounds = 21;
    std::vector<std::pair<std::size_t, std::size_t>> distinctFramesAndRounds { { 10000, 31 }, { 100000, 11 },
        { 1000000, 5 } };
    std::size_t compactionFrames = 100000;
    std::size_t compactionRounds = 11;
    int puts = 10000;
    std::size_t putRounds = 5;
};

Sizes quickSizes()
{
    return { 10000, 3, { { 1000, 3 }, { 10000, 3 } }, 10000, 3, 1000, 1 };
}

const char *verdict(bool met)
{
    return met ? "met" : "NOT met";
}

// Opens "myBox" in the folder and checks that every key came back; closing the box is left out of the figure.
double timeOpen(const DataFolder &data)
{
    BoxStore store(files, runner);
    store.setFolder(data.folder());
    bool opened = false;
    const auto start = Clock::now();
    store.openBox("myBox",
        [&](Result<std::shared_ptr<Box>> box) { opened = box.ok() && box.value()->liveEntries() == data.keys(); });
    const double elapsed = millisecondsSince(start);
    if (!opened)
        throw std::runtime_error("open failed");
    return elapsed;
}

// The least an open that checks every frame has to do: read the file in one piece and take the CRC-32 of every
// byte of it, through the same file-system seam.
double timeReadAndCrc(const DataFolder &data)
{
    const auto start = Clock::now();
    auto file = files.openFile(data.hive(), OpenMode::Read);
    if (!file.ok())
        throw std::runtime_error(file.error().message);
    const std::uint64_t size = file.value()->size().value();
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    const auto read = file.value()->readAt(0, { bytes.get(), size });
    if (!read.ok() || read.value() != size)
        throw std::runtime_error("short read");
    readAndCrcSink ^= crc32({ bytes.get(), size });
    return millisecondsSince(start);
}

void reportOpen(const Sizes &sizes)
{
    DataFolder data(sizes.openFrames, 1000);
    std::vector<TimedRun> runs { [&] { return timeOpen(data); }, [&] { return timeReadAndCrc(data); } };
#ifndef _WIN32
    runs.emplace_back([&] { return timeCat(data.hive()); });
#endif
    const auto rounds = Alternation::run(runs, sizes.openRounds);
    std::printf(
        "open, %zu frames of 1,000 keys (%.1f MB), %zu rounds\n", sizes.openFrames, data.megabytes(), sizes.openRounds);
    std::printf("  open                   %s ms\n", describe(rounds.of(0)).c_str());
    std::printf("  anchor read + CRC-32   %s ms   ratio %s   goal <= 2: %s\n", describe(rounds.of(1)).c_str(),
        describe(rounds.ratio(0, 1)).c_str(), verdict(rounds.ratio(0, 1).median <= 2));
#ifndef _WIN32
    std::printf("  anchor cat             %s ms   ratio %s   (mostly starting a process)\n",
        describe(rounds.of(2)).c_str(), describe(rounds.ratio(0, 2)).c_str());
#endif
}

// Linear: the time per frame of the largest box within 1.5x of the smallest's.
void reportDistinctKeys(const Sizes &sizes)
{
    std::printf("open, every key distinct: time per frame from %zu to %zu frames (goal: linear, the largest's within"
                " 1.5x of the smallest's)\n",
        sizes.distinctFramesAndRounds.front().first, sizes.distinctFramesAndRounds.back().first);
    std::vector<double> perFrameMedians;
    for (const auto &[frames, roundCount] : sizes.distinctFramesAndRounds) {
        const DataFolder data { frames, frames };
        const auto rounds
            = Alternation::run({ [&] { return timeOpen(data); }, [&] { return timeReadAndCrc(data); } }, roundCount);
        Spread perFrame = rounds.of(0);
        for (double *figure : { &perFrame.median, &perFrame.lowest, &perFrame.highest })
            *figure *= 1e6 / double(frames);
        std::printf("  %9zu frames (%6.1f MB, %2zu rounds)   %s ns per frame   ratio to read + CRC-32 %s\n", frames,
            data.megabytes(), roundCount, describe(perFrame, 0).c_str(), describe(rounds.ratio(0, 1)).c_str());
        perFrameMedians.push_back(perFrame.median);
    }
    const double growth = perFrameMedians.back() / perFrameMedians.front();
    std::printf("  largest / smallest per frame %.2f   goal <= 1.5: %s\n", growth, verdict(growth <= 1.5));
}

void reportCompaction(const Sizes &sizes)
{
    DataFolder data(sizes.compactionFrames, sizes.compactionFrames);
    std::vector<std::string> log;
    auto opened = BoxStorage::open(files, data.folder(), "mybox", log);
    if (!opened.ok())
        throw std::runtime_error(opened.error().message);
    BoxStorage &storage = *opened.value().storage;
    const auto frames = opened.value().index.writtenFrames();
    // Every frame is live, so each compaction copies the whole file: the same bytes the copies copy.
    const TimedRun compact = [&] {
        const auto start = Clock::now();
        if (!storage.compact(frames).ok())
            throw std::runtime_error("compaction failed");
        return millisecondsSince(start);
    };
    const auto rounds = Alternation::run(
        { compact, [&] { return timeSystemCopy(data.hive(), data.file("copy")); },
            [&] { return timeDurableSystemCopy(data.hive(), data.file("copy"), data.file("renamed")); } },
        sizes.compactionRounds);
#ifdef _WIN32
    const char *copy = "CopyFileW";
    const char *durable = "CopyFileW + FlushFileBuffers + MoveFileExW(write-through)";
#else
    const char *copy = "cp";
    const char *durable = "cp + fsync of the copy + rename + fsync of the folder";
#endif
    std::printf("compaction, %zu live frames (%.1f MB), %zu rounds\n", sizes.compactionFrames, data.megabytes(),
        sizes.compactionRounds);
    std::printf("  compaction             %s ms\n", describe(rounds.of(0)).c_str());
    std::printf("  anchor %s: %s ms   ratio %s   goal <= 1.5: %s\n", copy, describe(rounds.of(1)).c_str(),
        describe(rounds.ratio(0, 1)).c_str(), verdict(rounds.ratio(0, 1).median <= 1.5));
    std::printf("  anchor %s: %s ms   ratio %s   (what compaction promises)\n", durable, describe(rounds.of(2)).c_str(),
        describe(rounds.ratio(0, 2)).c_str());
}

void reportPuts(const Sizes &sizes)
{
    const int puts = sizes.puts;
    const TimedRun putRun = [puts] {
        DataFolder data(0, 1);
        BoxStore store(files, runner);
        store.setFolder(data.folder());
        std::shared_ptr<Box> box;
        store.openBox("myBox", [&](Result<std::shared_ptr<Box>> opened) { box = opened.value(); });
        const std::string token(100, 't');
        bool failed = false;
        const auto start = Clock::now();
        for (int i = 0; i < puts; ++i)
            box->put("key-" + std::to_string(i), Value(token), [&](const Result<void> &put) { failed |= !put.ok(); });
        const double elapsed = millisecondsSince(start);
        if (failed)
            throw std::runtime_error("a put failed");
        return elapsed * 1000 / puts;
    };
    std::printf("puts, %d of 100-byte texts under new keys, %zu rounds (no goal set)\n", puts, sizes.putRounds);
    std::printf("  %s us per put\n", describe(Alternation::run({ putRun }, sizes.putRounds).of(0)).c_str());
}

} // namespace

// `bench_store quick` runs every figure at its smallest, to show that each still measures something.
int main(int argc, char **argv)
{
    const bool quick = argc > 1 && std::string_view(argv[1]) == "quick";
    if (argc > 2 || (argc == 2 && !quick)) {
        std::fprintf(stderr, "usage: bench_store [quick]\n");
        return 2;
    }
    try {
        const Sizes sizes = quick ? quickSizes() : Sizes {};
        std::printf("Store benchmarks, %s build%s; medians with their spread (lowest-highest), wall-clock\n",
            TESSARINE_BUILD_TYPE, quick ? ", quick run (not a measurement)" : "");
        std::fflush(stdout);
        reportOpen(sizes);
        reportDistinctKeys(sizes);
        reportCompaction(sizes);
        reportPuts(sizes);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_store: %s\n", error.what());
        return 1;
    }
    return 0;
}
