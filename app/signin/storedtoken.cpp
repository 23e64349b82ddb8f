#include "app/signin/storedtoken.h"

#include "platform/dataprotector.h"

#include <algorithm>
#include <array>

namespace tessarine::storedtoken {
namespace {

// open() compares all five bytes, so changing any of them makes values already stored unreadable.
constexpr std::array<std::uint8_t, 5> header { 'T', 'S', 'R', 'N', 1 }; // magic, then the version

} // namespace

Result<store::Value> seal(DataProtector &protector, const QString &token)
{
    const QByteArray plain = token.toUtf8();
    const Result<DataProtector::Bytes> sealed
        = protector.protect({ reinterpret_cast<const std::uint8_t *>(plain.constData()), std::size_t(plain.size()) });
    if (!sealed.ok())
        return sealed.error();
    store::Value::Bytes bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), sealed.value().begin(), sealed.value().end());
    return store::Value(std::move(bytes));
}

Result<QString> open(DataProtector &protector, const store::Value &stored)
{
    if (const auto *text = stored.get<std::string>())
        return QString::fromStdString(*text);
    const auto *bytes = stored.get<store::Value::Bytes>();
    if (!bytes || bytes->size() < header.size() || !std::equal(header.begin(), header.end(), bytes->begin()))
        return Failure { "the stored value is neither a text nor a protected token of this version" };
    const Result<DataProtector::Bytes> plain = protector.unprotect(std::span(*bytes).subspan(header.size()));
    if (!plain.ok())
        return plain.error();
    return QString::fromUtf8(reinterpret_cast<const char *>(plain.value().data()), qsizetype(plain.value().size()));
}

} // namespace tessarine::storedtoken
