#pragma once

#ifndef _WIN32

#include "platform/dataprotector.h"

#include <array>
#include <optional>
#include <string>

namespace tessarine {

// Data protection where the system offers none per user: libsodium's secretbox (XSalsa20-Poly1305) under a random
// 32-byte key that lives in a file only the user can read. The key file is made on first use; losing it makes
// everything protected before unreadable, which callers treat as never having stored it.
class SodiumDataProtector final : public DataProtector {
public:
    // `keyFile`: a path in the user's own data folder; missing folders are created for the user alone.
    explicit SodiumDataProtector(std::string keyFile);
    ~SodiumDataProtector() override;

    Result<Bytes> protect(std::span<const std::uint8_t> plain) override;
    Result<Bytes> unprotect(std::span<const std::uint8_t> protectedBytes) override;

private:
    using Key = std::array<std::uint8_t, 32>;

    // The key, read from its file or made and written there first.
    Result<const Key *> key();
    // Nothing, and no failure, when the file does not exist yet.
    Result<std::optional<Key>> readKey() const;
    Result<Key> createKey() const;

    std::string m_keyFile;
    std::optional<Key> m_key;
};

} // namespace tessarine

#endif
