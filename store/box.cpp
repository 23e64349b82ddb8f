/*
 * Answers reads from an index in memory and carries writes to a file through a runner. A put
 * changes the index during the call, then queues its file work on the sequencer; when that work
 * ends, the staged batch is committed or reverted. Completions of refused calls and of closing
 * take the same queue, which keeps answers in call order. Each queued job has to call `finished`
 * exactly once to give up its turn.
 */
#include "store/box.h"

#include "store/boxstorage.h"
#include "store/bytewriter.h"
#include "store/fileworkrunner.h"

namespace tessarine::store {

namespace {

Failure closedError()
{
    return { "Box has already been closed." };
}

} // namespace

Box::Box(std::string name, std::unique_ptr<BoxStorage> storage, BoxIndex index, FileWorkRunner &runner,
    std::function<void(Box &)> forget)
    : m_name(std::move(name))
    , m_storage(std::move(storage))
    , m_index(std::move(index))
    , m_runner(runner)
    , m_forget(std::move(forget))
{
}

Box::~Box() = default;

// A closed box gives a failure, a missing key gives success with an empty optional, and a found
// key gives a copy of its value.
Result<std::optional<Value>> Box::get(const Key &key) const
{
    if (!m_open)
        return closedError();
    if (const Value *value = m_index.find(key))
        return std::optional<Value>(*value);
    return std::optional<Value>();
}

void Box::put(Key key, Value value, Completion done)
{
    std::vector<std::pair<Key, Value>> entries;
    entries.emplace_back(std::move(key), std::move(value));
    putAll(std::move(entries), std::move(done));
}

void Box::putAll(std::vector<std::pair<Key, Value>> entries, Completion done)
{
    if (!m_open)
        return refuse(std::move(done), closedError());
    // Encoding at the call means a key or value the format cannot hold is refused before the index changes.
    ByteWriter writer;
    // Each length is the growth of the buffer over one entry: sizes of 0, 20 and 52 bytes give
    // lengths 20 and 32.
    std::vector<std::uint32_t> lengths;
    lengths.reserve(entries.size());
    for (const auto &[key, value] : entries) {
        const std::size_t before = writer.bytes().size();
        // One refused entry refuses the whole batch; frames already encoded vanish with the local
        // writer.
        if (auto written = writer.writeFrame(key, &value); !written.ok())
            return refuse(std::move(done), written.error());
        lengths.push_back(static_cast<std::uint32_t>(writer.bytes().size() - before));
    }
    // Staging and queueing happen in the same call and order, which is what lets write() settle
    // the oldest staged batch as its own.
    m_index.stage(std::move(entries));
    // Holding `self` keeps the box and its storage alive until the write has finished. It requires
    // the box to be owned by a shared_ptr.
    m_sequencer.add([self = shared_from_this(), frames = writer.take(), lengths = std::move(lengths),
                        done = std::move(done)](std::function<void()> finished) mutable {
        self->write(std::move(frames), std::move(lengths), std::move(done), std::move(finished));
    });
}

void Box::close(Completion done)
{
    if (!m_open) {
        m_sequencer.add(
            [done = std::move(done)](const std::function<void()> &finished) { finish(done, {}, finished); });
        return;
    }
    // From here get() and putAll() refuse, while writes queued earlier still run before the
    // storage is closed.
    m_open = false;
    if (m_forget)
        m_forget(*this);
    m_sequencer.add([self = shared_from_this(), done = std::move(done)](const std::function<void()> &finished) {
        runFileWork(
            self->m_runner, [storage = self->m_storage.get()] { return storage->close(); },
            [done, finished](Result<void> closed) { finish(done, std::move(closed), finished); });
    });
}

void Box::afterEarlierWork(std::function<void()> action)
{
    // The turn ends as soon as `action` returns, so work that it starts elsewhere is not waited
    // for.
    m_sequencer.add([action = std::move(action)](const std::function<void()> &finished) {
        action();
        finished();
    });
}

void Box::refuse(Completion done, Failure error)
{
    // Through the sequencer, so that this answer does not overtake those of earlier calls.
    m_sequencer.add([done = std::move(done), error = std::move(error)](
                        const std::function<void()> &finished) { finish(done, error, finished); });
}

void Box::write(std::vector<std::uint8_t> frames, std::vector<std::uint32_t> lengths, Completion done,
    std::function<void()> finished)
{
    runFileWork(
        m_runner, [storage = m_storage.get(), frames = std::move(frames)] { return storage->append(frames); },
        [self = shared_from_this(), lengths = std::move(lengths), done = std::move(done),
            finished = std::move(finished)](Result<std::uint64_t> written) mutable {
            if (!written.ok()) {
                self->m_index.revertOldest();
                return finish(done, written.error(), finished);
            }
            self->m_index.commitOldest(written.value(), lengths);
            // A box closed meanwhile is on its way out: rewriting its file would gain nothing.
            if (self->m_open && !self->m_compactionFailed && self->m_index.needsCompaction())
                return self->compact(std::move(done), std::move(finished));
            finish(done, {}, finished);
        });
}

// Runs inside the turn of the write that called for it, passing `finished` along, so no queued
// write can append between collecting the frames and packing the index. The index is packed only
// after the file was rewritten, as both must describe the same layout. After a failure the flag
// keeps later writes from trying again.
void Box::compact(Completion done, std::function<void()> finished)
{
    runFileWork(
        m_runner, [storage = m_storage.get(), frames = m_index.writtenFrames()] { return storage->compact(frames); },
        [self = shared_from_this(), done = std::move(done), finished = std::move(finished)](Result<void> compacted) {
            if (compacted.ok())
                self->m_index.packFrames();
            else
                self->m_compactionFailed = true;
            finish(done, std::move(compacted), finished);
        });
}

// The completion may be empty, but `finished` is called regardless, or the queue would stall.
void Box::finish(const Completion &done, Result<void> result, const std::function<void()> &finished)
{
    if (done)
        done(std::move(result));
    finished();
}

} // namespace tessarine::store
