#pragma once

#include <cstdint>

namespace tessarine::store {

// Where one frame lies in a data file: its first byte and its length L, length field and checksum included.
struct FrameSpan {
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    bool operator==(const FrameSpan &) const = default;
};

} // namespace tessarine::store
