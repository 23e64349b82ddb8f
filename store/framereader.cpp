#include "store/framereader.h"

#include "store/bytereader.h"
#include "store/crc32.h"
#include "store/littleendian.h"

namespace tessarine::store {

Result<FrameBody> decodeFrameBody(std::span<const std::uint8_t> body)
{
    ByteReader reader(body);
    auto key = reader.readKey();
    if (!key.ok())
        return key.error();
    if (reader.remaining() == 0)
        return FrameBody { std::move(key).value(), std::nullopt };
    auto value = reader.readValue();
    if (!value.ok())
        return value.error();
    return FrameBody { std::move(key).value(), std::move(value).value() };
}

Result<FrameBody> decodeFrameAt(std::span<const std::uint8_t> file, const FrameSpan &span)
{
    return decodeFrameBody(file.subspan(span.offset + 4, span.length - 8));
}

Result<FrameScan> scanFrames(
    std::span<const std::uint8_t> file, const std::function<void(const FrameSpan &, Key &&, bool deletion)> &onFrame)
{
    std::uint64_t p = 0;
    while (p < file.size()) {
        const std::uint64_t rest = file.size() - p;
        if (rest < 4)
            return FrameScan { p, true };
        const std::uint32_t length = loadUint32(file.data() + p);
        if (length < 8 || rest < length)
            return FrameScan { p, true };
        const auto frame = file.subspan(p, length);
        if (crc32(frame.first(length - 4)) != loadUint32(frame.data() + length - 4))
            return FrameScan { p, true };

        ByteReader reader(frame.subspan(4, length - 8));
        auto key = reader.readKey();
        if (!key.ok())
            return key.error();
        const bool deletion = reader.remaining() == 0;
        if (!deletion) {
            if (auto checked = reader.checkValue(); !checked.ok())
                return checked.error();
        }
        onFrame(FrameSpan { p, length }, std::move(key).value(), deletion);
        p += length;
    }
    return FrameScan { p, false };
}

} // namespace tessarine::store
