#pragma once

#include "store/key.h"
#include "store/result.h"
#include "store/value.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace tessarine::store {

// Decodes keys and values from one region of bytes (a frame without its length and checksum). Every read is checked
// against the region's end, so a count or length that runs past it is an error, never a read beyond it.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> region)
        : m_region(region)
    {
    }

    Result<Key> readKey();
    // The key as a view into the region's bytes, checked as readKey() checks it.
    Result<KeyView> readKeyView();
    Result<Value> readValue();
    // Passes over one value with every check that readValue() makes, without building it: what an open does for the
    // many values that later frames replace.
    Result<void> checkValue();
    std::size_t remaining() const { return m_region.size() - m_position; }

private:
    const std::uint8_t *take(std::size_t count);
    void require(std::uint64_t count, std::uint64_t elementSize) const;
    std::uint8_t readByte();
    std::uint32_t readUint32();
    double readDouble();
    std::int64_t readInteger();
    std::string_view readChars(std::size_t count);
    std::string_view readText();
    // What checking a value gives back: nothing that has to be built or destroyed.
    struct Checked { };
    template <bool Build> using Decoded = std::conditional_t<Build, Value, Checked>;

    // A 4-byte count and that many elements, each at least `smallestElement` bytes long.
    template <typename List, bool Build, typename ReadElement>
    Decoded<Build> readList(std::uint64_t smallestElement, ReadElement readElement);
    KeyView decodeKey();
    template <bool Build> Decoded<Build> decodeValue(int depth);

    std::span<const std::uint8_t> m_region;
    std::size_t m_position = 0;
};

} // namespace tessarine::store
