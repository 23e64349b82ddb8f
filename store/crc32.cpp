#include "store/crc32.h"

#include "store/littleendian.h"

#include <array>

namespace tessarine::store {

namespace {

// Row 0 is the classic 256-entry table; rows 1 to 7 let eight bytes go through the register per step
// ("slicing by 8"), which gives the same result as the byte-at-a-time table method several times faster.
constexpr std::array<std::array<std::uint32_t, 256>, 8> makeTables()
{
    std::array<std::array<std::uint32_t, 256>, 8> tables {};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (std::uint32_t n = 0; n < 256; ++n) {
        for (std::size_t row = 1; row < 8; ++row)
            tables[row][n] = (tables[row - 1][n] >> 8) ^ tables[0][tables[row - 1][n] & 0xFF];
    }
    return tables;
}

constexpr auto tables = makeTables();

} // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes)
{
    std::uint32_t c = 0xFFFFFFFFu;
    const std::uint8_t *p = bytes.data();
    std::size_t n = bytes.size();
    while (n >= 8) {
        const std::uint32_t low = loadUint32(p) ^ c;
        const std::uint32_t high = loadUint32(p + 4);
        c = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^ tables[4][low >> 24]
            ^ tables[3][high & 0xFF] ^ tables[2][(high >> 8) & 0xFF] ^ tables[1][(high >> 16) & 0xFF]
            ^ tables[0][high >> 24];
        p += 8;
        n -= 8;
    }
    while (n-- > 0)
        c = tables[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace tessarine::store
