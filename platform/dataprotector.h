#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tessarine {

// Per-user data protection: turns bytes into a form that only the same user account can turn back. Plain C++ so
// that each platform's side builds without Qt. Errors are words for a diagnostic and never quote the bytes.
class DataProtector {
public:
    using Bytes = std::vector<std::uint8_t>;

    struct Outcome {
        Bytes bytes;
        std::string error; // empty on success

        bool ok() const { return error.empty(); }
        static Outcome failure(std::string why) { return { {}, std::move(why) }; }
    };

    virtual ~DataProtector() = default;
    virtual Outcome protect(std::span<const std::uint8_t> plain) = 0;
    // Fails for bytes another user or another key protected, and for damaged ones.
    virtual Outcome unprotect(std::span<const std::uint8_t> protectedBytes) = 0;
};

} // namespace tessarine
