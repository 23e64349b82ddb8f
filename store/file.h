#pragma once

#include "store/result.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tessarine::store {

// An open file of the file-system seam. Closed when destroyed.
class File {
public:
    virtual ~File() = default;

    virtual Result<std::uint64_t> size() = 0;
    // Reads up to into.size() bytes at `offset`; fewer only at the end of the file.
    virtual Result<std::size_t> readAt(std::uint64_t offset, std::span<std::uint8_t> into) = 0;
    // Adds bytes at the end of the file with exactly one write call, and answers how many went in: fewer than given
    // means the write came out short (a full disk, a quota).
    virtual Result<std::size_t> append(std::span<const std::uint8_t> bytes) = 0;
    virtual Result<void> truncate(std::uint64_t size) = 0;
    // Forces the file's bytes to the storage device.
    virtual Result<void> sync() = 0;
};

} // namespace tessarine::store
