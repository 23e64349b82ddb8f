#pragma once

#include <cstdint>
#include <span>

namespace tessarine::store {

// CRC-32/ISO-HDLC (reflected polynomial 0xEDB88320, register preset to all ones, result inverted): the checksum
// that closes every frame of a data file.
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

} // namespace tessarine::store
