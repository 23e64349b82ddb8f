#pragma once

#include "store/result.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tessarine {

// Per-user data protection: turns bytes into a form that only the same user account can turn back. Plain C++ so
// that each platform's side builds without Qt. A failure's words are for a diagnostic and never quote the bytes.
class DataProtector {
public:
    using Bytes = std::vector<std::uint8_t>;

    virtual ~DataProtector() = default;
    virtual Result<Bytes> protect(std::span<const std::uint8_t> plain) = 0;
    // Fails for bytes another user or another key protected, and for damaged ones.
    virtual Result<Bytes> unprotect(std::span<const std::uint8_t> protectedBytes) = 0;
};

} // namespace tessarine
