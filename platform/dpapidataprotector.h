#pragma once

#ifdef _WIN32

#include "platform/dataprotector.h"

namespace tessarine {

// Data protection on Windows: DPAPI under the current user's credentials, with no prompt ever shown.
class DpapiDataProtector final : public DataProtector {
public:
    Result<Bytes> protect(std::span<const std::uint8_t> plain) override;
    Result<Bytes> unprotect(std::span<const std::uint8_t> protectedBytes) override;
};

} // namespace tessarine

#endif
