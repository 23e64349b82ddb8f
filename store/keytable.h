#pragma once

#include "store/keyview.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarine::store {

// The hash a KeyTable files a key under.
inline std::uint32_t tableHashOf(KeyView key)
{
    const std::uint64_t hash = key.hash();
    return std::uint32_t(hash ^ (hash >> 32));
}

// One place of a KeyTable: the position of an entry and its key's hash.
struct KeySlot {
    std::uint32_t position = 0; // the entry's index + 1; 0 marks a free slot
    std::uint32_t hash = 0;
};

// A hash table of entries that each carry their key (`keyView()`), laid out for an open that looks up a key for every
// frame and may add most of them: the entries lie end to end in the order they came, and the table proper is an
// array of 8-byte slots probed in a line. A lookup reads a slot or two and then the entry; nothing is allocated per
// entry, and growing rewrites the slots alone. Entries are never removed.
template <typename Entry> class KeyTable {
public:
    KeyTable() = default;
    // A table of `entries`, whose keys are those of `sameKeys` in the same order: it takes their slots over, which
    // saves finding each key's slot again, a cache miss apiece in a large table.
    template <typename Other>
    KeyTable(std::vector<Entry> entries, KeyTable<Other> &&sameKeys)
        : m_entries(std::move(entries))
        , m_slots(std::move(sameKeys.m_slots))
        , m_mask(sameKeys.m_mask)
    {
        assert(m_entries.size() == sameKeys.size());
        sameKeys.m_entries.clear();
        sameKeys.m_mask = 0;
    }

    Entry *find(KeyView key) { return find(key, tableHashOf(key)); }
    const Entry *find(KeyView key) const { return const_cast<KeyTable *>(this)->find(key); }
    // `hash` is tableHashOf(key), for a caller that keeps it.
    Entry *find(KeyView key, std::uint32_t hash)
    {
        if (m_slots.empty())
            return nullptr;
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const KeySlot slot = m_slots[i];
            if (slot.position == 0)
                return nullptr;
            if (slot.hash == hash && m_entries[slot.position - 1].keyView() == key)
                return &m_entries[slot.position - 1];
        }
    }

    // Asks for the slot where a lookup of a key with this hash starts to be brought into the cache.
    void prefetch(std::uint32_t hash) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[hash & m_mask]);
    }

    // Adds an entry whose key is not in the table; `hash` is tableHashOf() of its key.
    Entry &addNew(std::uint32_t hash, Entry entry)
    {
        assert(m_entries.size() < UINT32_MAX);
        if (2 * (m_entries.size() + 1) > m_slots.size())
            layOutSlots(std::max<std::size_t>(minimumSlots, 2 * m_slots.size()));
        m_entries.push_back(std::move(entry));
        place(hash, std::uint32_t(m_entries.size()));
        return m_entries.back();
    }

    // Makes room for `count` entries, so that adding them allocates nothing.
    void reserve(std::size_t count)
    {
        m_entries.reserve(count);
        const std::size_t slotCount = std::bit_ceil(std::max<std::size_t>(minimumSlots, 2 * count));
        if (slotCount > m_slots.size())
            layOutSlots(slotCount);
    }

    std::size_t size() const { return m_entries.size(); }
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    template <typename> friend class KeyTable;

    static constexpr std::size_t minimumSlots = 16;

    void place(std::uint32_t hash, std::uint32_t position)
    {
        std::size_t i = hash & m_mask;
        while (m_slots[i].position != 0)
            i = (i + 1) & m_mask;
        m_slots[i] = KeySlot { position, hash };
    }

    // `count` is a power of two, at least twice the entries.
    void layOutSlots(std::size_t count)
    {
        std::vector<KeySlot> old(count);
        old.swap(m_slots);
        m_mask = count - 1;
        for (const KeySlot slot : old) {
            if (slot.position != 0)
                place(slot.hash, slot.position);
        }
    }

    std::vector<Entry> m_entries;
    std::vector<KeySlot> m_slots;
    std::size_t m_mask = 0;
};

} // namespace tessarine::store
