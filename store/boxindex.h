#pragma once

#include "store/framereader.h"
#include "store/framespan.h"
#include "store/key.h"
#include "store/keytable.h"
#include "store/result.h"
#include "store/value.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessarine::store {

// The in-memory index of an open box: each present key's value and the frame that holds it, plus the counters of
// live entries (E) and of frames that no longer carry a present value (D).
//
// A put changes what get answers at once, but its frames reach the file later, or never. So the index keeps what the
// data file holds (`m_written`) apart from the values of puts still under way (`m_pending`): a failed write can then
// bring back exactly the values before it, and compaction copies the frames that are really in the file, not a
// guess that a later write may still take back.
class BoxIndex {
public:
    // Fills the empty index from a whole data file while the box opens, in one pass over its frames: each frame's
    // key is looked up as a view into `file`, and after the pass only the value each present key ends with is built,
    // in the order the keys first came.
    // Answers where the frames stop, as scanFrames() does, or the message of the first frame that cannot be decoded.
    Result<FrameScan> load(std::span<const std::uint8_t> file);

    // The value that get answers for `key`: the latest put's, written or not; null when the key is not present.
    const Value *find(const Key &key) const;
    // Where the key's current value lies in the data file; empty when it is not present or not written yet.
    std::optional<FrameSpan> frameOf(const Key &key) const;

    // Puts the entries of one put into the index at the moment of the call.
    void stage(std::vector<std::pair<Key, Value>> &&entries);
    // The oldest staged put was written: its frames lie end to end from `offset`, with these lengths.
    void commitOldest(std::uint64_t offset, std::span<const std::uint32_t> lengths);
    // The oldest staged put failed: the values before it come back, and so do the counters.
    void revertOldest();

    std::size_t liveCount() const { return m_live; }
    std::size_t deletedCount() const { return m_deleted; }
    // D > 60 and D / E > 0.15, with E = 0 counting as a ratio above any bound.
    bool needsCompaction() const;

    // The frames in the data file that carry present values, in file order: what compaction keeps.
    std::vector<FrameSpan> writtenFrames() const;
    // After compaction copied writtenFrames() end to end from offset 0: gives them their new offsets; D becomes 0.
    void packFrames();

private:
    struct Written {
        Key key;
        Value value;
        FrameSpan frame;
        KeyView keyView() const { return key.view(); }
    };
    struct StagedPut {
        std::vector<Key> keys;
        std::size_t deletedAdded = 0;
    };

    std::vector<Written *> writtenByOffset();
    void popPending(const Key &key);

    KeyTable<Written> m_written;
    std::unordered_map<Key, std::deque<Value>, KeyHash, KeyEqual> m_pending; // per key, oldest put first
    std::deque<StagedPut> m_staged; // oldest first: writes finish in call order
    std::size_t m_live = 0;
    std::size_t m_deleted = 0;
};

} // namespace tessarine::store
