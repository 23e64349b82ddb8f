// The store's speed beside its physical limits, measured in the same run: opening a data file of 100,000 frames
// against `cat` reading the same bytes, compaction against `cp` copying them, and puts per second. Wall-clock time
// throughout, since the anchors' work happens in child processes.
#include "store/boxstorage.h"
#include "store/boxstore.h"
#include "store/bytewriter.h"
#include "store/inlinefileworkrunner.h"
#include "store/posixfilesystem.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessarine::store;

namespace {

constexpr int frameCount = 100000;

// A folder holding mybox.hive with 100,000 frames: 1,000 keys written 100 times each, 100-byte text values, as a
// long-lived box that was never compacted would look. `live` makes every key distinct instead (nothing to drop).
class DataFolder {
public:
    explicit DataFolder(bool live)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessarine-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path = pattern;
        ByteWriter writer;
        for (int i = 0; i < frameCount; ++i) {
            const Value value(std::string(100, char('a' + i % 26)));
            if (!writer.writeFrame(Key("key-" + std::to_string(live ? i : i % 1000)), &value).ok())
                throw std::runtime_error("encoding failed");
        }
        std::ofstream(hive(), std::ios::binary)
            .write(reinterpret_cast<const char *>(writer.bytes().data()), std::streamsize(writer.bytes().size()));
    }
    ~DataFolder() { std::filesystem::remove_all(path); }

    std::string hive() const { return (path / "mybox.hive").string(); }
    std::size_t bytes() const { return std::filesystem::file_size(hive()); }

    std::filesystem::path path;
};

void run(std::vector<std::string> arguments, const char *output = "/dev/null")
{
    std::vector<char *> argv;
    for (std::string &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(arguments[0] + " failed");
}

void setBytes(benchmark::State &state, std::size_t bytes)
{
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
    state.counters["file_MB"] = double(bytes) / 1e6;
}

void BM_Open(benchmark::State &state)
{
    DataFolder folder(false);
    PosixFileSystem files;
    InlineFileWorkRunner runner;
    for (auto _ : state) {
        BoxStore store(files, runner);
        store.setFolder(folder.path.string());
        bool opened = false;
        store.openBox("myBox",
            [&](Result<std::shared_ptr<Box>> box) { opened = box.ok() && box.value()->liveEntries() == 1000; });
        if (!opened)
            state.SkipWithError("open failed");
    }
    setBytes(state, folder.bytes());
}

void BM_CatAnchor(benchmark::State &state)
{
    DataFolder folder(false);
    for (auto _ : state)
        run({ "cat", folder.hive() });
    setBytes(state, folder.bytes());
}

// Starting a process costs something whatever it reads; this shows how much of the cat figure that is.
void BM_CatEmptyFile(benchmark::State &state)
{
    DataFolder folder(false);
    const std::string empty = (folder.path / "empty").string();
    std::ofstream { empty };
    for (auto _ : state)
        run({ "cat", empty });
}

void BM_Compact(benchmark::State &state)
{
    DataFolder folder(true);
    PosixFileSystem files;
    std::vector<std::string> log;
    auto opened = BoxStorage::open(files, folder.path.string(), "mybox", log);
    if (!opened.ok()) {
        state.SkipWithError(opened.error().message.c_str());
        return;
    }
    auto &storage = *opened.value().storage;
    const auto frames = opened.value().index.writtenFrames();
    for (auto _ : state) {
        // Every frame is live, so each compaction copies the whole file: the same bytes cp copies.
        if (!storage.compact(frames).ok())
            state.SkipWithError("compaction failed");
    }
    setBytes(state, folder.bytes());
}

void BM_CpAnchor(benchmark::State &state)
{
    DataFolder folder(true);
    const std::string copy = (folder.path / "copy").string();
    for (auto _ : state)
        run({ "cp", folder.hive(), copy });
    setBytes(state, folder.bytes());
}

// cp does not force its copy to the device; compaction must (see BoxStorage::compact), so this is its fairer anchor.
void BM_CpSyncAnchor(benchmark::State &state)
{
    DataFolder folder(true);
    const std::string copy = (folder.path / "copy").string();
    for (auto _ : state) {
        run({ "cp", folder.hive(), copy });
        const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
        ::fsync(fd);
        ::close(fd);
    }
    setBytes(state, folder.bytes());
}

void BM_Put(benchmark::State &state)
{
    DataFolder folder(false);
    std::filesystem::remove(folder.hive());
    PosixFileSystem files;
    InlineFileWorkRunner runner;
    BoxStore store(files, runner);
    store.setFolder(folder.path.string());
    std::shared_ptr<Box> box;
    store.openBox("myBox", [&](Result<std::shared_ptr<Box>> opened) { box = opened.value(); });
    const std::string token(100, 't');
    long i = 0;
    bool failed = false;
    for (auto _ : state)
        box->put("key-" + std::to_string(i++), Value(token), [&](Result<void> put) { failed |= !put.ok(); });
    if (failed)
        state.SkipWithError("a put failed");
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CatAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CatEmptyFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Compact)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpSyncAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Put)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
