#pragma once

#include <cstdint>

namespace tessarine::store {

// Byte order of every multi-byte integer in the data file, whatever the machine's own.
inline std::uint32_t loadUint32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

inline std::uint64_t loadUint64(const std::uint8_t *p)
{
    return loadUint32(p) | std::uint64_t(loadUint32(p + 4)) << 32;
}

inline void storeUint32(std::uint8_t *p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(value >> (8 * i));
}

inline void storeUint64(std::uint8_t *p, std::uint64_t value)
{
    storeUint32(p, std::uint32_t(value));
    storeUint32(p + 4, std::uint32_t(value >> 32));
}

} // namespace tessarine::store
