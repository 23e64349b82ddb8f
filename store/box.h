#pragma once

#include "store/boxindex.h"
#include "store/framespan.h"
#include "store/key.h"
#include "store/result.h"
#include "store/sequencer.h"
#include "store/value.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::store {

class BoxStorage;
class FileWorkRunner;

// An open box: a named table of keys and values kept in an append-only data file. Made by BoxStore::openBox().
//
// Reads come from the in-memory index at once. Writes change the index at the call and reach the file later,
// through the box's sequencer and the store's FileWorkRunner: a write starts when the one before has finished,
// compaction and close wait for everything asked before them, and completions come back in call order, on the
// caller's thread. A write that fails takes its change to the index back.
class Box : public std::enable_shared_from_this<Box> {
public:
    using Completion = std::function<void(Result<void>)>;

    // `forget` is called when the box closes, so that its store no longer hands it out.
    Box(std::string name, std::unique_ptr<BoxStorage> storage, BoxIndex index, FileWorkRunner &runner,
        std::function<void(Box &)> forget);
    Box(const Box &) = delete;
    Box &operator=(const Box &) = delete;
    ~Box();

    // The lower-cased name it was opened under.
    const std::string &name() const { return m_name; }
    bool isOpen() const { return m_open; }

    // The key's value, or nothing when the key is not present.
    Result<std::optional<Value>> get(const Key &key) const;
    // Stores one value; `done` hears once its frame is in the data file, or why not.
    void put(Key key, Value value, Completion done = {});
    // Stores several values with one write, their frames in the given order.
    void putAll(std::vector<std::pair<Key, Value>> entries, Completion done = {});
    // Closes the box's files and deletes its lock file once every earlier operation has finished. Every later get
    // or put fails; closing again does nothing.
    void close(Completion done = {});

    // Runs `action` once every operation asked of this box so far has finished.
    void afterEarlierWork(std::function<void()> action);

    // Live entries E and deleted entries D, the counters that decide compaction.
    std::size_t liveEntries() const { return m_index.liveCount(); }
    std::size_t deletedEntries() const { return m_index.deletedCount(); }
    // Where the key's current value lies in the data file; nothing while its frame is not written yet.
    std::optional<FrameSpan> frameOf(const Key &key) const { return m_index.frameOf(key); }

private:
    void refuse(Completion done, Failure error);
    void write(std::vector<std::uint8_t> frames, std::vector<std::uint32_t> lengths, Completion done,
        std::function<void()> finished);
    void compact(Completion done, std::function<void()> finished);
    static void finish(const Completion &done, Result<void> result, const std::function<void()> &finished);

    std::string m_name;
    std::unique_ptr<BoxStorage> m_storage;
    BoxIndex m_index;
    FileWorkRunner &m_runner;
    std::function<void(Box &)> m_forget;
    Sequencer m_sequencer;
    bool m_open = true;
    // After a failed compaction the file and the index may disagree; no second attempt while the box stays open.
    bool m_compactionFailed = false;
};

} // namespace tessarine::store
