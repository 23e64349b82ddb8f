#include "store/boxindex.h"

#include <algorithm>
#include <cassert>

namespace tessarine::store {

void BoxIndex::apply(const FrameSpan &span, Key &&key, bool deletion)
{
    if (!deletion) {
        auto [place, added] = written_.try_emplace(std::move(key));
        if (added)
            ++live_;
        else
            ++deleted_;
        place->second.frame = span;
        return;
    }
    // A deletion frame for an absent key changes nothing.
    if (written_.erase(key) > 0) {
        --live_;
        ++deleted_;
    }
}

Result<void> BoxIndex::decodeValues(std::span<const std::uint8_t> file)
{
    for (auto &[key, written] : written_) {
        auto body = decodeFrameAt(file, written.frame);
        if (!body.ok())
            return body.error();
        if (!body.value().value)
            return StoreError { "The frame of a present key became a deletion frame while the box opened." };
        written.value = std::move(*body.value().value);
    }
    return {};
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
