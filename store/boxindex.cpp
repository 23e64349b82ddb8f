#include "store/boxindex.h"

#include <algorithm>
#include <cassert>

namespace tessarine::store {

Result<FrameScan> BoxIndex::load(std::span<const std::uint8_t> file)
{
    std::vector<ScannedFrame> frames;
    auto scan = scanFrames(file, [&frames](const ScannedFrame &frame) { frames.push_back(frame); });
    if (!scan.ok())
        return scan;

    // Each frame brings at most one new key: with room for all of them, the table never grows while it fills.
    written_.reserve(frames.size());
    // A deletion only marks its entry while the frames are applied, so that the entries the value frames went to
    // stay where `holders` points.
    const auto isRemoved = [](const Written &entry) { return entry.frame.length == 0; };
    std::vector<Written *> holders(frames.size(), nullptr);
    bool removedAny = false;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const ScannedFrame &frame = frames[i];
        auto entry = written_.find(frame.key);
        const bool present = entry != written_.end() && !isRemoved(entry->second);
        if (frame.isDeletion()) {
            // A deletion frame for an absent key changes nothing.
            if (present) {
                entry->second.frame.length = 0;
                --live_;
                ++deleted_;
                removedAny = true;
            }
            continue;
        }
        if (entry == written_.end())
            entry = written_.emplace(Key(frame.key), Written {}).first;
        if (present)
            ++deleted_;
        else
            ++live_;
        entry->second.frame = frame.span;
        holders[i] = &entry->second;
    }

    // Only the frame an entry ends with builds its value; in file order, the reads go forward through the file.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        Written *holder = holders[i];
        if (!holder || holder->frame != frames[i].span)
            continue;
        auto value = decodeValueOf(file, frames[i]);
        if (!value.ok())
            return value.error();
        holder->value = std::move(value).value();
    }
    if (removedAny)
        std::erase_if(written_, [&isRemoved](const auto &entry) { return isRemoved(entry.second); });
    // When most frames replaced earlier ones, the room reserved for every frame goes back.
    if (written_.bucket_count() > 4 * written_.size())
        written_.rehash(0);
    return scan;
}

const Value *BoxIndex::find(const Key &key) const
{
    if (auto pending = pending_.find(key); pending != pending_.end())
        return &pending->second.back();
    if (auto written = written_.find(key); written != written_.end())
        return &written->second.value;
    return nullptr;
}

std::optional<FrameSpan> BoxIndex::frameOf(const Key &key) const
{
    if (pending_.contains(key))
        return std::nullopt;
    if (auto written = written_.find(key); written != written_.end())
        return written->second.frame;
    return std::nullopt;
}

void BoxIndex::stage(std::vector<std::pair<Key, Value>> &&entries)
{
    StagedPut put;
    put.keys.reserve(entries.size());
    for (auto &[key, value] : entries) {
        if (find(key)) {
            ++deleted_;
            ++put.deletedAdded;
        } else {
            ++live_;
        }
        pending_[key].push_back(std::move(value));
        put.keys.push_back(std::move(key));
    }
    staged_.push_back(std::move(put));
}

void BoxIndex::popPending(const Key &key)
{
    auto pending = pending_.find(key);
    assert(pending != pending_.end());
    pending->second.pop_front();
    if (pending->second.empty())
        pending_.erase(pending);
}

void BoxIndex::commitOldest(std::uint64_t offset, std::span<const std::uint32_t> lengths)
{
    assert(!staged_.empty() && staged_.front().keys.size() == lengths.size());
    StagedPut put = std::move(staged_.front());
    staged_.pop_front();
    for (std::size_t i = 0; i < put.keys.size(); ++i) {
        const Key &key = put.keys[i];
        Value value = std::move(pending_.find(key)->second.front());
        popPending(key);
        written_.insert_or_assign(key, Written { std::move(value), FrameSpan { offset, lengths[i] } });
        offset += lengths[i];
    }
}

void BoxIndex::revertOldest()
{
    assert(!staged_.empty());
    StagedPut put = std::move(staged_.front());
    staged_.pop_front();
    for (const Key &key : put.keys) {
        popPending(key);
        if (!find(key))
            --live_;
    }
    // A compaction since the put may already have set D back to 0.
    deleted_ -= std::min(deleted_, put.deletedAdded);
}

bool BoxIndex::needsCompaction() const
{
    return deleted_ > 60 && (live_ == 0 || double(deleted_) / double(live_) > 0.15);
}

std::vector<BoxIndex::Written *> BoxIndex::writtenByOffset()
{
    std::vector<Written *> entries;
    entries.reserve(written_.size());
    for (auto &[key, written] : written_)
        entries.push_back(&written);
    std::sort(entries.begin(), entries.end(),
        [](const Written *a, const Written *b) { return a->frame.offset < b->frame.offset; });
    return entries;
}

std::vector<FrameSpan> BoxIndex::writtenFrames() const
{
    std::vector<FrameSpan> frames;
    frames.reserve(written_.size());
    for (const auto &[key, written] : written_)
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
    deleted_ = 0;
}

} // namespace tessarine::store
