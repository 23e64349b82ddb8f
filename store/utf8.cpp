#include "store/utf8.h"

#include <cstdint>
#include <cstring>

namespace tessarine::store {

namespace {

Failure invalidAt(std::size_t offset, const char *why)
{
    return { "Invalid UTF-8 text: " + std::string(why) + " at byte " + std::to_string(offset) + "." };
}

// Whether the `count` bytes at `at`, a multiple of eight, all lie below 0x80.
bool isAscii(const std::uint8_t *at, std::size_t count)
{
    std::uint64_t any = 0;
    for (std::size_t k = 0; k < count; k += 8) {
        std::uint64_t word;
        std::memcpy(&word, at + k, 8);
        any |= word;
    }
    return (any & 0x8080808080808080u) == 0;
}

// Whether a text of fewer than eight bytes, such as most keys, lies below 0x80: read in two pieces that may overlap
// rather than byte by byte.
bool isShortAscii(const std::uint8_t *at, std::size_t count)
{
    std::uint32_t any = 0;
    if (count >= 4) {
        std::uint32_t first;
        std::uint32_t last;
        std::memcpy(&first, at, 4);
        std::memcpy(&last, at + count - 4, 4);
        any = first | last;
    } else {
        for (std::size_t k = 0; k < count; ++k)
            any |= at[k];
    }
    return (any & 0x80808080u) == 0;
}

} // namespace

Result<void> checkUtf8(std::string_view text)
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.data());
    const std::size_t size = text.size();
    if (size < 8 && isShortAscii(bytes, size))
        return {};
    std::size_t i = 0;
    while (i < size) {
        // Text is mostly ASCII: pass over 32 such bytes at a time, then eight, then the last eight, which may overlap
        // bytes already passed.
        while (size - i >= 32 && isAscii(bytes + i, 32))
            i += 32;
        while (size - i >= 8 && isAscii(bytes + i, 8))
            i += 8;
        if (i == size || (size - i < 8 && size >= 8 && isAscii(bytes + size - 8, 8)))
            break;
        const std::uint8_t lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // overlong below U+0800
            else if (lead == 0xED)
                high = 0x9F; // U+D800 to U+DFFF are surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90; // overlong below U+10000
            else if (lead == 0xF4)
                high = 0x8F; // above U+10FFFF
        } else {
            return invalidAt(i, lead >= 0x80 && lead <= 0xBF ? "unexpected continuation byte" : "invalid lead byte");
        }
        if (size - i < length)
            return invalidAt(i, "unfinished sequence");
        for (std::size_t k = 1; k < length; ++k) {
            const std::uint8_t b = bytes[i + k];
            const std::uint8_t min = k == 1 ? low : 0x80;
            const std::uint8_t max = k == 1 ? high : 0xBF;
            if (b < min || b > max)
                return invalidAt(i + k, "invalid continuation byte");
        }
        i += length;
    }
    return {};
}

} // namespace tessarine::store
