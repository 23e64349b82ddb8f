/*
 * Decodes the frames of a data file, either whole from a body or in two stages for a scan. In the
 * second way, readFrameAt() tests length and checksum, views the key and checks the value unbuilt,
 * noting where it starts; decodeValueOf() later builds it from the same file bytes.
 */
#include "store/framereader.h"

#include "store/bytereader.h"
#include "store/crc32.h"
#include "store/fileformat.h"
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

Result<std::optional<ScannedFrame>> readFrameAt(std::span<const std::uint8_t> file, std::uint64_t offset)
{
    using format::checksumSize, format::lengthFieldSize;
    const std::uint64_t rest = file.size() - offset;
    if (rest < lengthFieldSize)
        return std::optional<ScannedFrame>();
    const std::uint32_t length = loadUint32(file.data() + offset);
    // The lower bound keeps the subtractions below from wrapping; the upper one keeps the frame
    // inside the file.
    if (length < format::smallestFrame || rest < length)
        return std::optional<ScannedFrame>();
    const auto frame = file.subspan(offset, length);
    if (crc32(frame.first(length - checksumSize)) != loadUint32(frame.data() + length - checksumSize))
        return std::optional<ScannedFrame>();

    ByteReader reader(frame.subspan(lengthFieldSize, length - format::smallestFrame));
    auto key = reader.readKeyView();
    if (!key.ok())
        return key.error();
    // Whatever the key left unread is the value. With length 30, a 4-byte checksum and 10 bytes
    // left, valueStart is 16; with none left it is 26, the checksum's offset, which isDeletion()
    // tests for.
    const ScannedFrame scanned { FrameSpan { offset, length }, key.value(),
        std::uint32_t(length - checksumSize - reader.remaining()) };
    if (!scanned.isDeletion()) {
        if (auto checked = reader.checkValue(); !checked.ok())
            return checked.error();
    }
    return std::optional<ScannedFrame>(scanned);
}

Result<Value> decodeValueOf(std::span<const std::uint8_t> file, const ScannedFrame &frame)
{
    ByteReader reader(file.subspan(
        frame.span.offset + frame.valueStart, frame.span.length - format::checksumSize - frame.valueStart));
    return reader.readValue();
}

} // namespace tessarine::store
