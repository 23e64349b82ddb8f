#include "store/box.h"

#include "store/boxstorage.h"
#include "store/bytewriter.h"
#include "store/fileworkrunner.h"

namespace tessarine::store {

namespace {

StoreError closedError()
{
    return { "Box has already been closed." };
}

} // namespace

Box::Box(std::string name, std::unique_ptr<BoxStorage> storage, BoxIndex index, FileWorkRunner &runner,
    std::function<void(Box &)> forget)
    : name_(std::move(name))
    , storage_(std::move(storage))
    , index_(std::move(index))
    , runner_(runner)
    , forget_(std::move(forget))
{
}

Box::~Box() = default;

Result<std::optional<Value>> Box::get(const Key &key) const
{
    if (!open_)
        return closedError();
    if (const Value *value = index_.find(key))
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
    if (!open_)
        return refuse(std::move(done), closedError());
    // Encoding at the call means a key or value the format cannot hold is refused before the index changes.
    ByteWriter writer;
    std::vector<std::uint32_t> lengths;
    lengths.reserve(entries.size());
    for (const auto &[key, value] : entries) {
        const std::size_t before = writer.bytes().size();
        if (auto written = writer.writeFrame(key, &value); !written.ok())
            return refuse(std::move(done), written.error());
        lengths.push_back(static_cast<std::uint32_t>(writer.bytes().size() - before));
    }
    index_.stage(std::move(entries));
    sequencer_.add([self = shared_from_this(), frames = writer.take(), lengths = std::move(lengths),
                       done = std::move(done)](std::function<void()> finished) mutable {
        self->write(std::move(frames), std::move(lengths), std::move(done), std::move(finished));
    });
}

void Box::close(Completion done)
{
    if (!open_) {
        sequencer_.add([done = std::move(done)](const std::function<void()> &finished) { finish(done, {}, finished); });
        return;
    }
    open_ = false;
    if (forget_)
        forget_(*this);
    sequencer_.add([self = shared_from_this(), done = std::move(done)](const std::function<void()> &finished) {
        runFileWork(
            self->runner_, [storage = self->storage_.get()] { return storage->close(); },
            [done, finished](Result<void> closed) { finish(done, std::move(closed), finished); });
    });
}

void Box::afterEarlierWork(std::function<void()> action)
{
    sequencer_.add([action = std::move(action)](const std::function<void()> &finished) {
        action();
        finished();
    });
}

void Box::refuse(Completion done, StoreError error)
{
    // Through the sequencer, so that this answer does not overtake those of earlier calls.
    sequencer_.add([done = std::move(done), error = std::move(error)](
                       const std::function<void()> &finished) { finish(done, error, finished); });
}

void Box::write(std::vector<std::uint8_t> frames, std::vector<std::uint32_t> lengths, Completion done,
    std::function<void()> finished)
{
    runFileWork(
        runner_, [storage = storage_.get(), frames = std::move(frames)] { return storage->append(frames); },
        [self = shared_from_this(), lengths = std::move(lengths), done = std::move(done),
            finished = std::move(finished)](Result<std::uint64_t> written) mutable {
            if (!written.ok()) {
                self->index_.revertOldest();
                return finish(done, written.error(), finished);
            }
            self->index_.commitOldest(written.value(), lengths);
            // A box closed meanwhile is on its way out: rewriting its file would gain nothing.
            if (self->open_ && !self->compactionFailed_ && self->index_.needsCompaction())
                return self->compact(std::move(done), std::move(finished));
            finish(done, {}, finished);
        });
}

void Box::compact(Completion done, std::function<void()> finished)
{
    runFileWork(
        runner_, [storage = storage_.get(), frames = index_.writtenFrames()] { return storage->compact(frames); },
        [self = shared_from_this(), done = std::move(done), finished = std::move(finished)](Result<void> compacted) {
            if (compacted.ok())
                self->index_.packFrames();
            else
                self->compactionFailed_ = true;
            finish(done, std::move(compacted), finished);
        });
}

void Box::finish(const Completion &done, Result<void> result, const std::function<void()> &finished)
{
    if (done)
        done(std::move(result));
    finished();
}

} // namespace tessarine::store
