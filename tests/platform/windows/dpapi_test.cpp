// DPAPI as the sign-in uses it: what the current user protects only the current user turns back, and anything
// that is not such a value (damaged, cut short, never protected) is refused rather than read as a token.

#include "platform/dpapidataprotector.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string_view>

// clang-format off
#include <windows.h>
#include <dpapi.h>
// clang-format on

namespace tessarine {
namespace {

DataProtector::Bytes bytesOf(std::string_view text)
{
    return { text.begin(), text.end() };
}

TEST(Dpapi, RoundTripsAndHidesTheBytes)
{
    DpapiDataProtector protector;
    for (const auto &plain : { bytesOf("tok-3f9a"), bytesOf(""), DataProtector::Bytes(100000, 0x5a) }) {
        const Result<DataProtector::Bytes> sealed = protector.protect(plain);
        ASSERT_TRUE(sealed.ok()) << sealed.error().message;
        const DataProtector::Bytes &bytes = sealed.value();
        if (!plain.empty())
            EXPECT_EQ(std::search(bytes.begin(), bytes.end(), plain.begin(), plain.end()), bytes.end());
        const Result<DataProtector::Bytes> opened = DpapiDataProtector().unprotect(bytes);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        EXPECT_EQ(opened.value(), plain);
    }
}

TEST(Dpapi, RefusesWhatItDidNotProtect)
{
    DpapiDataProtector protector;
    const Result<DataProtector::Bytes> sealed = protector.protect(bytesOf("tok-3f9a"));
    ASSERT_TRUE(sealed.ok()) << sealed.error().message;

    DataProtector::Bytes flipped = sealed.value();
    flipped[flipped.size() - 5] ^= 0x01;
    const DataProtector::Bytes cut(sealed.value().begin(), sealed.value().end() - 8);
    for (const auto &bad : { flipped, cut, bytesOf("tok-3f9a"), DataProtector::Bytes {} }) {
        const Result<DataProtector::Bytes> opened = protector.unprotect(bad);
        ASSERT_FALSE(opened.ok());
        EXPECT_FALSE(opened.error().message.empty());
    }
}

// Wine has one user, so a value of another user's cannot be made here; a value the same user protected for
// another purpose (other entropy) stands in for bytes under a key that is not ours.
TEST(Dpapi, RefusesAValueProtectedUnderAnotherKey)
{
    DataProtector::Bytes plain = bytesOf("tok-3f9a");
    DATA_BLOB in { DWORD(plain.size()), plain.data() };
    char otherEntropy[] = "another program's secret";
    DATA_BLOB entropy { DWORD(sizeof otherEntropy - 1), reinterpret_cast<BYTE *>(otherEntropy) };
    DATA_BLOB out {};
    ASSERT_TRUE(CryptProtectData(&in, L"", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
    const DataProtector::Bytes foreign(out.pbData, out.pbData + out.cbData);
    LocalFree(out.pbData);

    const Result<DataProtector::Bytes> opened = DpapiDataProtector().unprotect(foreign);
    ASSERT_FALSE(opened.ok());
    EXPECT_FALSE(opened.error().message.empty());
}

} // namespace
} // namespace tessarine
