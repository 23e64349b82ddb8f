#pragma once

#include "store/key.h"
#include "store/result.h"
#include "store/value.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tessarine::store {

// Encodes frames (length, key, value, CRC-32) into one growing buffer, little-endian throughout. The buffer starts at
// 4096 bytes and, when too small, is replaced by one of the smallest power of two not below twice the size needed.
class ByteWriter {
public:
    static constexpr std::size_t initialCapacity = 4096;

    ByteWriter();

    // Appends a value frame, or a deletion frame when `value` is null. A key or value that the format cannot hold is
    // refused and nothing is appended.
    Result<void> writeFrame(const Key &key, const Value *value);

    std::span<const std::uint8_t> bytes() const { return { m_buffer.data(), m_length }; }
    std::size_t capacity() const { return m_buffer.size(); }
    // Hands over the encoded bytes and leaves the writer empty.
    std::vector<std::uint8_t> take();

private:
    std::uint8_t *claim(std::size_t count);
    void writeByte(std::uint8_t byte);
    void writeUint32(std::uint32_t number);
    void writeCount(std::size_t count);
    void writeDouble(double number);
    void writeRaw(std::span<const std::uint8_t> bytes);
    void writeText(std::string_view text);
    void writeKey(const Key &key);
    void writeValue(const Value &value, int depth);

    std::vector<std::uint8_t> m_buffer;
    std::size_t m_length = 0;
};

} // namespace tessarine::store
