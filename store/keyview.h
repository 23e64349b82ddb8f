#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tessarine::store {

// A key without a copy of its text: what a frame's bytes say while a box opens, or a Key looked at. Only a key the
// index keeps is turned into a Key (Key::Key(KeyView)); the many that repeat are looked up through their view.
class KeyView {
public:
    static KeyView ofNumber(std::int64_t number) { return KeyView(nullptr, number); }
    static KeyView ofText(std::string_view text)
    {
        return KeyView(text.data() ? text.data() : "", std::int64_t(text.size()));
    }

    bool isText() const { return m_text != nullptr; }
    std::string_view text() const { return { m_text, std::size_t(m_numberOrSize) }; }
    std::int64_t number() const { return m_numberOrSize; }

    // A multiply-and-fold of the key's bytes, eight at a time, all of it inline: keys are short, and a general byte
    // hash called out of line cost as much as the rest of a lookup.
    std::uint64_t hash() const
    {
        if (!isText())
            return mix(std::uint64_t(number()) ^ 0x13198A2E03707344u);
        const char *at = m_text;
        auto left = std::size_t(m_numberOrSize);
        std::uint64_t hash = 0x243F6A8885A308D3u ^ left;
        for (; left > 8; at += 8, left -= 8)
            hash = mix(hash ^ load<std::uint64_t>(at));
        return mix(hash ^ tail(at, left));
    }
    bool operator==(const KeyView &other) const
    {
        if (m_numberOrSize != other.m_numberOrSize || isText() != other.isText())
            return false;
        if (!isText())
            return true;
        const char *a = m_text;
        const char *b = other.m_text;
        auto left = std::size_t(m_numberOrSize);
        for (; left > 8; a += 8, b += 8, left -= 8) {
            if (load<std::uint64_t>(a) != load<std::uint64_t>(b))
                return false;
        }
        return tail(a, left) == tail(b, left);
    }

private:
    template <typename Word> static Word load(const char *at)
    {
        Word word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    // The last 0 to 8 bytes of a text as one number, read in at most two pieces that may overlap, without a call to
    // copy them. For a given count, different bytes give different numbers.
    static std::uint64_t tail(const char *at, std::size_t count)
    {
        if (count >= 4)
            return (std::uint64_t(load<std::uint32_t>(at)) << 32) | load<std::uint32_t>(at + count - 4);
        if (count == 0)
            return 0;
        const auto byte = [at](std::size_t i) { return std::uint64_t(std::uint8_t(at[i])); };
        return byte(0) << 16 | byte(count / 2) << 8 | byte(count - 1);
    }
    static std::uint64_t mix(std::uint64_t x)
    {
        x = (x ^ (x >> 32)) * 0xD6E8FEB86659FD93u;
        x = (x ^ (x >> 32)) * 0xD6E8FEB86659FD93u;
        return x ^ (x >> 32);
    }

    KeyView(const char *text, std::int64_t numberOrSize)
        : m_text(text)
        , m_numberOrSize(numberOrSize)
    {
    }

    // Null for an integer key; an empty text key points at an empty string.
    const char *m_text;
    std::int64_t m_numberOrSize;
};

} // namespace tessarine::store
