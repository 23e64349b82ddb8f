#include "store/utf8.h"

#include <cstdint>
#include <cstring>

namespace tessarine::store {

namespace {

StoreError invalidAt(std::size_t offset, const char *why)
{
    return { "Invalid UTF-8 text: " + std::string(why) + " at byte " + std::to_string(offset) + "." };
}

} // namespace

Result<void> checkUtf8(std::string_view text)
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Text is mostly ASCII: pass over eight such bytes at a time.
        while (size - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            if (word & 0x8080808080808080u)
                break;
            i += 8;
        }
        if (i == size)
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
