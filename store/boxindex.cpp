#include "store/boxindex.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace tessarine::store {

namespace {

// A key met while the box opens, still a view into the file's bytes, with the frame it ends with for now: a value
// frame, or a deletion frame when the key is not present.
struct SeenKey {
    ScannedFrame last;
    KeyView keyView() const { return last.key; }
    bool present() const { return !last.isDeletion(); }
};

} // namespace

Result<FrameScan> BoxIndex::load(std::span<const std::uint8_t> file)
{
    // The keys are gathered as views first, so that a key that repeats costs a lookup and nothing more, and a Key and
    // a Value are made only for the entries the file ends with, once their number is known.
    KeyTable<SeenKey> seen;
    const auto apply = [&](const ScannedFrame &frame, std::uint32_t hash) {
        SeenKey *entry = seen.find(frame.key, hash);
        const bool present = entry && entry->present();
        if (frame.isDeletion()) {
            // A deletion frame for an absent key changes nothing.
            if (present) {
                entry->last = frame;
                --m_live;
                ++m_deleted;
            }
            return;
        }
        if (present)
            ++m_deleted;
        else
            ++m_live;
        if (entry)
            entry->last = frame;
        else
            seen.addNew(hash, SeenKey { frame });
    };
    // Frames are applied a batch at a time, in file order, after the slots of all of the batch's keys were asked
    // for: in a table larger than the cache, each lookup would otherwise wait for memory in turn.
    constexpr std::size_t batchSize = 16;
    std::vector<ScannedFrame> batch;
    batch.reserve(batchSize);
    std::array<std::uint32_t, batchSize> hashes;
    const auto applyBatch = [&] {
        for (std::size_t i = 0; i < batch.size(); ++i)
            apply(batch[i], hashes[i]);
        batch.clear();
    };
    auto scan = scanFrames(file, [&](const ScannedFrame &frame) {
        hashes[batch.size()] = tableHashOf(frame.key);
        seen.prefetch(hashes[batch.size()]);
        batch.push_back(frame);
        if (batch.size() == batchSize)
            applyBatch();
    });
    applyBatch();
    if (!scan.ok())
        return scan;

    std::vector<Written> kept;
    kept.reserve(m_live);
    for (const SeenKey &key : seen) {
        if (!key.present())
            continue;
        auto value = decodeValueOf(file, key.last);
        if (!value.ok())
            return value.error();
        kept.push_back(Written { Key(key.last.key), std::move(value).value(), key.last.span });
    }
    if (kept.size() == seen.size()) {
        m_written = KeyTable<Written>(std::move(kept), std::move(seen));
        return scan;
    }
    // The keys that deletion frames removed leave gaps: the slots are laid out anew.
    m_written.reserve(kept.size());
    for (Written &entry : kept) {
        const std::uint32_t hash = tableHashOf(entry.keyView());
        m_written.addNew(hash, std::move(entry));
    }
    return scan;
}

const Value *BoxIndex::find(const Key &key) const
{
    if (auto pending = m_pending.find(key); pending != m_pending.end())
        return &pending->second.back();
    if (const Written *written = m_written.find(key.view()))
        return &written->value;
    return nullptr;
}

std::optional<FrameSpan> BoxIndex::frameOf(const Key &key) const
{
    if (m_pending.contains(key))
        return std::nullopt;
    if (const Written *written = m_written.find(key.view()))
        return written->frame;
    return std::nullopt;
}

void BoxIndex::stage(std::vector<std::pair<Key, Value>> &&entries)
{
    StagedPut put;
    put.keys.reserve(entries.size());
    for (auto &[key, value] : entries) {
        if (find(key)) {
            ++m_deleted;
            ++put.deletedAdded;
        } else {
            ++m_live;
        }
        m_pending[key].push_back(std::move(value));
        put.keys.push_back(std::move(key));
    }
    m_staged.push_back(std::move(put));
}

void BoxIndex::popPending(const Key &key)
{
    auto pending = m_pending.find(key);
    assert(pending != m_pending.end());
    pending->second.pop_front();
    if (pending->second.empty())
        m_pending.erase(pending);
}

void BoxIndex::commitOldest(std::uint64_t offset, std::span<const std::uint32_t> lengths)
{
    assert(!m_staged.empty() && m_staged.front().keys.size() == lengths.size());
    StagedPut put = std::move(m_staged.front());
    m_staged.pop_front();
    for (std::size_t i = 0; i < put.keys.size(); ++i) {
        const Key &key = put.keys[i];
        Value value = std::move(m_pending.find(key)->second.front());
        popPending(key);
        const FrameSpan frame { offset, lengths[i] };
        const std::uint32_t hash = tableHashOf(key.view());
        if (Written *written = m_written.find(key.view(), hash)) {
            written->value = std::move(value);
            written->frame = frame;
        } else {
            m_written.addNew(hash, Written { key, std::move(value), frame });
        }
        offset += lengths[i];
    }
}

void BoxIndex::revertOldest()
{
    assert(!m_staged.empty());
    StagedPut put = std::move(m_staged.front());
    m_staged.pop_front();
    for (const Key &key : put.keys) {
        popPending(key);
        if (!find(key))
            --m_live;
    }
    // A compaction since the put may already have set D back to 0.
    m_deleted -= std::min(m_deleted, put.deletedAdded);
}

bool BoxIndex::needsCompaction() const
{
    return m_deleted > 60 && (m_live == 0 || double(m_deleted) / double(m_live) > 0.15);
}

std::vector<BoxIndex::Written *> BoxIndex::writtenByOffset()
{
    std::vector<Written *> entries;
    entries.reserve(m_written.size());
    for (Written &written : m_written)
        entries.push_back(&written);
    std::sort(entries.begin(), entries.end(),
        [](const Written *a, const Written *b) { return a->frame.offset < b->frame.offset; });
    return entries;
}

std::vector<FrameSpan> BoxIndex::writtenFrames() const
{
    std::vector<FrameSpan> frames;
    frames.reserve(m_written.size());
    for (const Written &written : m_written)
        frames.push_back(written.frame);
    std::sort(frames.begin(), frames.end(), [](const FrameSpan &a, const FrameSpan &b) { return a.offset < b.offset; });
    return frames;
}

void BoxIndex::packFrames()
{
    std::uint64_t offset = 0;
    for (Written *entry : writtenByOffset()) {
        entry->frame.offset = offset;
        offset += entry->frame.length;
    }
    m_deleted = 0;
}

} // namespace tessarine::store
