/*
 * Converts a token to and from its stored form. seal() protects the UTF-8 bytes and puts the
 * header in front; open() checks that header, strips it and unprotects the rest. Both report
 * failure through an empty result and `error`.
 */
#include "app/signin/storedtoken.h"

#include "platform/dataprotector.h"

#include <algorithm>
#include <array>

namespace tessarine::storedtoken {
namespace {

// open() compares all five bytes, so changing any of them makes values already stored unreadable.
constexpr std::array<std::uint8_t, 5> header { 'T', 'S', 'R', 'N', 1 }; // magic, then the version

} // namespace

std::optional<store::Value> seal(DataProtector &protector, const QString &token, std::string &error)
{
    const QByteArray plain = token.toUtf8();
    DataProtector::Outcome sealed
        = protector.protect({ reinterpret_cast<const std::uint8_t *>(plain.constData()), std::size_t(plain.size()) });
    if (!sealed.ok()) {
        error = sealed.error;
        return std::nullopt;
    }
    store::Value::Bytes bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), sealed.bytes.begin(), sealed.bytes.end());
    return store::Value(std::move(bytes));
}

std::optional<QString> open(DataProtector &protector, const store::Value &stored, std::string &error)
{
    // A text was stored without protection, so it is returned without calling the protector.
    if (const auto *text = stored.get<std::string>())
        return QString::fromStdString(*text);
    const auto *bytes = stored.get<store::Value::Bytes>();
    // The size is checked before the comparison, which would otherwise read past the end of a list
    // shorter than five bytes.
    if (!bytes || bytes->size() < header.size() || !std::equal(header.begin(), header.end(), bytes->begin())) {
        error = "the stored value is neither a text nor a protected token of this version";
        return std::nullopt;
    }
    DataProtector::Outcome plain = protector.unprotect(std::span(*bytes).subspan(header.size()));
    if (!plain.ok()) {
        error = plain.error;
        return std::nullopt;
    }
    return QString::fromUtf8(reinterpret_cast<const char *>(plain.bytes.data()), qsizetype(plain.bytes.size()));
}

} // namespace tessarine::storedtoken
