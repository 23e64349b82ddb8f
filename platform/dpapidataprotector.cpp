#ifdef _WIN32

#include "platform/dpapidataprotector.h"

#include <limits>
#include <string>
// clang-format off
#include <windows.h>
#include <dpapi.h>
// clang-format on

namespace tessarine {
namespace {

// Binds the protected bytes to this use, so another program of the same user cannot take them for its own.
constexpr char entropyText[] = "Tessarine access token";

Failure windowsError(const char *what)
{
    return { std::string(what) + " failed with Windows error " + std::to_string(GetLastError()) };
}

Result<DataProtector::Bytes> transform(std::span<const std::uint8_t> input, const char *what, bool protecting)
{
    if (input.size() > std::numeric_limits<DWORD>::max())
        return Failure { "the bytes are too long to protect" };
    // An empty span has no address, and DPAPI takes a null address for a missing blob: point at a byte instead.
    static BYTE noBytes = 0;
    DATA_BLOB in { DWORD(input.size()), input.empty() ? &noBytes : const_cast<BYTE *>(input.data()) };
    DATA_BLOB entropy { DWORD(sizeof entropyText - 1), reinterpret_cast<BYTE *>(const_cast<char *>(entropyText)) };
    DATA_BLOB out {};
    const BOOL done = protecting
        ? CryptProtectData(&in, L"", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)
        : CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
    if (!done)
        return windowsError(what);
    DataProtector::Bytes bytes(out.pbData, out.pbData + out.cbData);
    if (!protecting)
        SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return bytes;
}

} // namespace

Result<DataProtector::Bytes> DpapiDataProtector::protect(std::span<const std::uint8_t> plain)
{
    return transform(plain, "CryptProtectData", true);
}

Result<DataProtector::Bytes> DpapiDataProtector::unprotect(std::span<const std::uint8_t> protectedBytes)
{
    return transform(protectedBytes, "CryptUnprotectData", false);
}

} // namespace tessarine

#endif
